#!/usr/bin/python3
"""Checks of the device events made outside the program, and the chain's
settings:
  sti_oracle.py table FILE       the exported "StiEvents" value: 32 records
                                 of 68s64s32s, the first binding Fake
                                 Scanner B's Scan Button to "Screen", the
                                 rest zero.
  sti_oracle.py section DATA DIR before the chain's second start: "Screen"
                                 saves PNGs into DIR (with
                                 scripts/lib/profile_destination.py), and the
                                 section "StiEvents" binds Fake Scanner B's
                                 Scan Button to it.
  sti_oracle.py chain DIR        after the chain: DIR holds exactly one
                                 file, a PNG that PIL reads."""
import os
import struct
import subprocess
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path[:0] = [os.path.join(ROOT, "scripts", "lib"),
                os.path.join(ROOT, "tests", "app", "records")]
import profile_destination  # noqa: E402
import records_table  # noqa: E402

SOURCE = b"Fake Scanner B"
EVENT = b"Scan Button"
SCAN_GUID = b"{A6C5A715-8C6E-11D2-977A-0000F87A926F}"


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def table(path):
    data = open(path, "rb").read()
    assert len(data) == 5248, len(data)
    fields = struct.unpack("68s64s32s" * 32, data)
    first = tuple(f.rstrip(b"\0") for f in fields[:3])
    assert first == (SOURCE, SCAN_GUID, b"Screen"), first
    for field, width in zip(fields[:3], (68, 64, 32)):
        assert field.rstrip(b"\0").find(b"\0") < 0 and len(field) == width, field
    assert all(f == b"\0" * len(f) for f in fields[3:]), "a free record is not zero"
    print("ok: the exported table binds Fake Scanner B's scan button to Screen, 31 free records")


def section(data, captures):
    subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "lib", "profile_destination.py"),
                    data, "Screen", windows_path(captures), "scan_%N3"], check=True)
    record = bytearray(records_table.STI_SIZE * records_table.STI_COUNT)
    offset = 0
    for (name, width), text in zip(records_table.STI, (SOURCE, EVENT, SCAN_GUID, b"Screen")):
        record[offset:offset + len(text)] = text
        offset += width
    text = records_table.section_text("StiEvents", bytes(record))
    profile_destination.write_section(os.path.join(data, "StiEvents.kzc"),
                                      profile_destination.lines_of(text))


def chain(captures):
    from PIL import Image
    names = sorted(os.listdir(captures))
    assert len(names) == 1 and names[0].lower().endswith(".png"), names
    with Image.open(os.path.join(captures, names[0])) as image:
        image.load()
        assert image.format == "PNG" and image.width > 0 and image.height > 0, image
    print("ok: one button press left one capture,", names[0], image.size)


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    {"table": table, "section": section, "chain": chain}[command](*args)
