#!/usr/bin/python3
"""The send tests' input and their independent checks.

  sendto_oracle.py fixtures OUT  the picture the profiles send (120 x 80)
  sendto_oracle.py list OUT      the send-to list the Windows test read
                                 (list.txt): 32 names, in Python's own
                                 case-blind order, the fixed two among them
  sendto_oracle.py sent OUT      every file a destination received (the
                                 paths in OUT/*/sent.txt) decodes to the
                                 picture: pixel for pixel when lossless,
                                 within JPEG's error when it is a JPEG"""
import glob
import os
import sys

from PIL import Image

SIZE = (120, 80)


def picture(x, y):
    return (x * 2, y * 3, 255 - x)


def fixtures(out):
    folder = os.path.join(out, "inputs")
    os.makedirs(folder, exist_ok=True)
    image = Image.new("RGB", SIZE)
    for y in range(SIZE[1]):
        for x in range(SIZE[0]):
            image.putpixel((x, y), picture(x, y))
    image.save(os.path.join(folder, "picture.png"))
    return 0


def problem_of(path):
    """What keeps a received file from being the picture, or None: it must
    be the picture pixel for pixel when lossless; a JPEG of this smooth
    picture stays within a few levels on the whole, where swapped channels
    or rows miss it by tens."""
    try:
        with Image.open(path) as image:
            lossy, size, rgb = image.format == "JPEG", image.size, image.convert("RGB")
    except OSError as error:
        return str(error)
    if size != SIZE:
        return f"{size}, want {SIZE}"
    errors = [abs(got - want) for y in range(SIZE[1]) for x in range(SIZE[0])
              for got, want in zip(rgb.getpixel((x, y)), picture(x, y))]
    worst, mean = max(errors), sum(errors) / len(errors)
    if worst > (16 if lossy else 0) or mean > 2:
        return f"differs by {mean:.2f} on the whole, {worst} at most"
    return None


def check_list(out):
    names = open(os.path.join(out, "list.txt"), encoding="latin-1").read().splitlines()
    problems = []
    if len(names) != 32:
        problems.append(f"{len(names)} entries, want 32")
    if names != sorted(names, key=str.lower):
        problems.append(f"not in case-blind order: {names}")
    for fixed in ("Image Editor", "MS Word"):
        if fixed not in names:
            problems.append(f"{fixed!r} missing")
    for problem in problems:
        print("FAIL", problem)
    print("ok   list" if not problems else "")
    return 1 if problems else 0


def check_sent(out):
    failed = checked = 0
    for manifest in sorted(glob.glob(os.path.join(out, "*", "sent.txt"))):
        folder = os.path.dirname(manifest)
        for name in open(manifest, encoding="latin-1").read().split():
            path = os.path.join(folder, name)
            problem = problem_of(path)
            print(f"FAIL {path}: {problem}" if problem else f"ok   {path}")
            checked += 1
            failed += problem is not None
    if checked == 0:
        print("FAIL nothing was sent")
        return 1
    return 1 if failed else 0


if __name__ == "__main__":
    command, out = sys.argv[1:3]
    sys.exit({"fixtures": fixtures, "list": check_list, "sent": check_sent}[command](out))
