#!/usr/bin/python3
"""Checks what the options dialog's end-to-end roads left, independently of
the program: each line of every checks.txt below OUT ("section file<TAB>key<TAB>value")
must be a line "key=value" of that section's settings text (unzip -P), and
each picture named in a pictures.txt below OUT must be the block pattern of W x H
pixels that the test painted, exactly, and each shortcut named in a
shortcuts.txt must start Brightwarden.exe with "-AUTOSTART" as lnkinfo reads it.

Usage: options_oracle.py OUT W H"""
import os
import subprocess
import sys

import numpy
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "profiles"), os.path.join(HERE, "..", "records")]
import profile_execution_oracle as peo  # noqa: E402
import settings_oracle as so  # noqa: E402


def lines(out, name):
    """The lines of every file of that name below out."""
    found = []
    for folder, _, files in sorted(os.walk(out)):
        if name in files:
            with open(os.path.join(folder, name), encoding="latin-1") as f:
                found += [line.rstrip("\n") for line in f if line.strip()]
    return found


def main(out, width, height):
    failures = []
    checks = lines(out, "checks.txt")
    texts = {}
    for check in checks:
        section, key, value = check.split("\t")
        if section not in texts:
            texts[section] = so.unzip_text(section)
        text = texts[section]
        if text is None:
            failures.append(f"{section}: unzip -P failed")
            continue
        entries = dict(line.split(b"=", 1) for line in text.split(b"\0\r\n") if b"=" in line)
        got = entries.get(key.encode("latin-1"))
        if got != value.encode("latin-1"):
            failures.append(f"{os.path.basename(section)}: {key}={got!r}, want {value!r}")
    pattern = numpy.array([[peo.block_color(x // 2, y // 2) for x in range(width)] for y in range(height)],
                          dtype=numpy.uint8)
    pictures = lines(out, "pictures.txt")
    for path in pictures:
        image = numpy.asarray(Image.open(path).convert("RGB"))
        if image.shape != pattern.shape:
            failures.append(f"{os.path.basename(path)}: {image.shape}, want {pattern.shape}")
        elif (image != pattern).any():
            y, x = numpy.argwhere((image != pattern).any(axis=2))[0]
            failures.append(f"{os.path.basename(path)}: pixel ({x}, {y}) {image[y, x]}, want {pattern[y, x]}")
    for path in lines(out, "shortcuts.txt"):
        info = subprocess.run(["lnkinfo", path], capture_output=True, text=True, errors="replace")
        fields = [line.strip() for line in info.stdout.splitlines()]
        paths = [f for f in fields if "path" in f.lower() and "Brightwarden.exe" in f]
        arguments = [f for f in fields if f.lower().startswith("command line arguments")]
        if info.returncode != 0 or not paths or not any("-AUTOSTART" in a for a in arguments):
            failures.append(f"{os.path.basename(path)}: lnkinfo shows {fields!r}")
    if not checks or not pictures:
        failures.append(f"{len(checks)} section checks and {len(pictures)} pictures: the roads did not finish")
    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print(f"ok: {len(checks)} keys read with unzip -P, {len(pictures)} pictures equal to the pattern")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], int(sys.argv[2]), int(sys.argv[3])))
