#!/usr/bin/python3
"""Checks what the organiser's end-to-end roads left, independently of the
program, from the files the test listed below OUT:
  checks.txt   "section<TAB>key<TAB>value": a line key=value of the section's
               settings text (unzip -P)
  absent.txt   a section file that must not exist
  current.txt  "file<TAB>n": CurrentProfile holds n as 4 raw bytes
  exports.txt  "file.BWP<TAB>section": the exported file is the raw record,
               4,548 bytes, whose fields (Python struct at the record's
               offsets) give exactly that section's text
  hostile.txt  a section imported from hostile bytes: its text makes a record
               whose texts end inside their buffers and whose numbers lie in
               the ranges the options pages produce, with the group pages on

Usage: profile_organizer_oracle.py OUT"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "records"))
import records_oracle as ro  # noqa: E402
import records_table as rt  # noqa: E402
import settings_oracle as so  # noqa: E402

GROUP_PAGES = (1 << 0) | (1 << 7) | (1 << 11) | (1 << 20)
PACK = {"Byte": "<b", "Short": "<h", "HexShort": "<H", "Int": "<i", "HexInt": "<I", "Float": "<f"}


def rows(out, name):
    found = []
    for folder, _, files in sorted(os.walk(out)):
        if name in files:
            with open(os.path.join(folder, name), encoding="latin-1") as f:
                found += [line.rstrip("\n").split("\t") for line in f if line.strip()]
    return found


def entries(section):
    text = so.unzip_text(section)
    if text is None:
        return None
    return dict(line.split(b"=", 1) for line in text.split(b"\0\r\n") if b"=" in line)


def record_from_text(values, failures, label):
    """The profile record a settings text stands for (reserved bytes 0)."""
    rec = bytearray(rt.PROFILE_SIZE)
    for key, kind, offset, width in rt.settings_keys("Profile"):
        raw = values.get(key.encode())
        if raw is None:
            failures.append(f"{label}: no {key}")
            continue
        if kind == "String":
            if len(raw) >= width:
                failures.append(f"{label}: {key} is not terminated inside {width} bytes")
            data = raw[:width - 1]
        elif kind in ("Binary", "Dword"):
            data = bytes.fromhex(raw.decode())
        elif kind == "HexByte":
            data = bytes([int(raw, 16)])
        elif kind in ("HexShort", "HexInt"):
            data = struct.pack(PACK[kind], int(raw, 16))
        elif kind == "Float":
            data = struct.pack("<f", float(raw))
        else:
            data = struct.pack(PACK[kind], int(raw))
        rec[offset:offset + len(data)] = data
    return bytes(rec)


def main(out):
    failures, done = [], 0
    for section, key, value in rows(out, "checks.txt"):
        got = (entries(section) or {}).get(key.encode("latin-1"))
        if got != value.encode("latin-1"):
            failures.append(f"{os.path.basename(section)}: {key}={got!r}, want {value!r}")
        done += 1
    for path, *_ in rows(out, "absent.txt"):
        if os.path.exists(path):
            failures.append(f"{os.path.basename(path)} is still there")
        done += 1
    for path, value, *_ in rows(out, "current.txt"):
        got = open(path, "rb").read()
        if got != struct.pack("<i", int(value)):
            failures.append(f"{os.path.basename(path)}: {got!r}, want {int(value)}")
        done += 1
    for path, section, *_ in rows(out, "exports.txt"):
        data = open(path, "rb").read()
        if len(data) != rt.PROFILE_SIZE:
            failures.append(f"{os.path.basename(path)}: {len(data)} bytes")
        elif rt.section_text("Profile", data) != so.unzip_text(section):
            failures.append(f"{os.path.basename(path)} is not the record of {os.path.basename(section)}")
        done += 1
    for section, *_ in rows(out, "hostile.txt"):
        label = os.path.basename(section)
        values = entries(section)
        if values is None:
            failures.append(f"{label}: unzip -P failed")
            continue
        rec = record_from_text(values, failures, label)
        failures += ro.check_ranges(rec, rt.PROFILE, ro.PROFILE_RANGES, label)
        steps = ro.read_number(rec, rt.PROFILE, "ulSteps")
        if steps & GROUP_PAGES != GROUP_PAGES:
            failures.append(f"{label}: ulSteps 0x{steps:08X} lacks the group pages")
        done += 1
    if done == 0:
        failures.append("nothing to check: the roads did not finish")
    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print(f"ok: {done} checks of the saved sections and the exported record")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
