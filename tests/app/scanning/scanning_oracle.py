#!/usr/bin/python3
"""The files a scanning profile saved, read with PIL: scanning_oracle.py
FOLDER WIDTH HEIGHT PAGES. The folder holds exactly PAGES PNG files; in name
order, file k is colour and equals page k of the test source's pattern,
mirrored (the profile mirrors every page), pixel for pixel."""
import os
import sys

from PIL import Image


def pattern(page, x, y):
    """The test source's colour page: red the grey level, green and blue
    shifted from it, so that swapped bytes or a row read off its padding
    show."""
    v = (x * 5 + y * 3 + page * 60) & 255
    return (v, (v + 30) & 255, (v + 90) & 255)


def main():
    folder, width, height, pages = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    names = sorted(f for f in os.listdir(folder) if f.lower().endswith(".png"))
    if len(names) != pages:
        print(f"{len(names)} PNG files in {folder}, want {pages}: {names}")
        return 1
    failures = 0
    for page, name in enumerate(names, start=1):
        image = Image.open(os.path.join(folder, name))
        if image.mode != "RGB" or image.size != (width, height):
            print(f"{name}: {image.mode} {image.size}, want RGB ({width}, {height})")
            failures += 1
            continue
        wrong = [(x, y) for y in range(height) for x in range(width)
                 if image.getpixel((x, y)) != pattern(page, width - 1 - x, y)]
        if wrong:
            x, y = wrong[0]
            print(f"{name}: {len(wrong)} pixels differ from page {page} mirrored, first ({x}, {y}): "
                  f"{image.getpixel((x, y))}, want {pattern(page, width - 1 - x, y)}")
            failures += 1
    print(f"{pages - failures} of {pages} pages as delivered and mirrored")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
