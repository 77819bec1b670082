#!/usr/bin/python3
"""Files and checks for the image dialogs' end-to-end test, outside Wine.

gradient OUT W H          a 24-bit PNG whose three channels all vary
blocks OUT                a 24-bit PNG of coloured blocks (the Replace test)
bilevel OUT W H           a 1-bit PNG
options OUT KEY=N...      an Options section file with those values changed
recolour SRC DIB PAIRS    exit 0 when the DIB (as the clipboard holds it) is
                          SRC run through PAIRS ("r_g_b_f_r_g_b" each: old
                          colour, flag, new colour, in order; flag 1 means
                          every colour except the old one)
size FILE W H             exit 0 when identify reads FILE as W x H
"""
import os
import struct
import subprocess
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "records"))


def gradient(out, w, h):
    import numpy
    y, x = numpy.mgrid[0:h, 0:w]
    rgb = numpy.stack([x * 255 // w, y * 255 // h, (x + y) * 127 // (w + h) + 64], axis=-1)
    Image.fromarray(rgb.astype(numpy.uint8), "RGB").save(out)


def blocks(out):
    colours = [(200, 30, 40), (10, 200, 30), (90, 90, 250), (255, 255, 255), (20, 20, 20),
               (200, 30, 41)]
    image = Image.new("RGB", (60, 40))
    image.putdata([colours[(x // 10) % len(colours)] if y < 20 else colours[(x // 10 + 3) % len(colours)]
                   for y in range(40) for x in range(60)])
    image.save(out)


def bilevel(out, w, h):
    image = Image.new("1", (w, h))
    image.putdata([1 if (x // 7 + y // 5) % 2 else 0 for y in range(h) for x in range(w)])
    image.save(out)


def options(out, changes):
    import records_table as rt
    import settings_oracle as so
    record = rt.record_bytes(so.OPT_LAYOUT, so.OPT_SIZE, changes)
    so.zip_section(out, rt.section_text("Options", record), so.PASSWORD)


def dib_image(path):
    data = open(path, "rb").read()
    size, w, h, _, bits = struct.unpack_from("<IiiHH", data)
    if bits != 24:
        raise SystemExit("expected a 24-bit DIB, got %d bits" % bits)
    stride = (w * 3 + 3) & ~3
    rows = [data[size + r * stride:size + r * stride + w * 3] for r in range(abs(h))]
    if h > 0:
        rows.reverse()
    pixels = [(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]) for row in rows for x in range(w)]
    return w, abs(h), pixels


def recolour(src, dib, pairs):
    rules = []
    for pair in pairs:
        r, g, b, f, nr, ng, nb = (int(v) for v in pair.split("_"))
        rules.append(((r, g, b), f != 0, (nr, ng, nb)))
    source = Image.open(src).convert("RGB")
    expected = []
    for colour in source.getdata():
        for old, inverted, new in rules:
            if (colour == old) != inverted:
                colour = new
        expected.append(colour)
    w, h, got = dib_image(dib)
    if (w, h) != source.size:
        raise SystemExit("size %dx%d, expected %dx%d" % (w, h, *source.size))
    wrong = [i for i, (a, b) in enumerate(zip(got, expected)) if a != b]
    if wrong:
        i = wrong[0]
        raise SystemExit("%d pixels differ, first at %d,%d: %s, expected %s"
                         % (len(wrong), i % w, i // w, got[i], expected[i]))


def size(path, w, h):
    out = subprocess.run(["/usr/bin/identify", "-format", "%w %h", path], check=True,
                         capture_output=True, text=True).stdout.split()
    if out != [w, h]:
        raise SystemExit("identify: %s, expected %s x %s" % (" x ".join(out), w, h))


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "gradient":
        gradient(args[0], int(args[1]), int(args[2]))
    elif command == "blocks":
        blocks(args[0])
    elif command == "bilevel":
        bilevel(args[0], int(args[1]), int(args[2]))
    elif command == "options":
        options(args[0], {k: int(v) for k, v in (a.split("=") for a in args[1:])})
    elif command == "recolour":
        recolour(args[0], args[1], args[2:])
    elif command == "size":
        size(args[0], args[1], args[2])
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
