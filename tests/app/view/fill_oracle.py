"""The flood fill as a user expects it, for the drawing tools' end-to-end
test: a 4-connected fill of the seed's colour, done here on the original
picture and compared with what the program gave.

Usage: fill_oracle.py ORIGINAL.bmp RESULT.bmp X Y RRGGBB  (y counts from the
top). Exit 0 when every pixel agrees."""
import sys

from PIL import Image


def main():
    original = Image.open(sys.argv[1]).convert('RGB')
    result = Image.open(sys.argv[2]).convert('RGB')
    x, y, colour = int(sys.argv[3]), int(sys.argv[4]), bytes.fromhex(sys.argv[5])
    pixels = original.load()
    target, paint = pixels[x, y], tuple(colour)
    stack = [(x, y)] if target != paint else []
    while stack:
        px, py = stack.pop()
        if 0 <= px < original.width and 0 <= py < original.height and pixels[px, py] == target:
            pixels[px, py] = paint
            stack += [(px + 1, py), (px - 1, py), (px, py + 1), (px, py - 1)]
    if original.size != result.size or list(original.getdata()) != list(result.getdata()):
        differ = sum(a != b for a, b in zip(original.getdata(), result.getdata()))
        print(f'{differ} pixels differ from the expected fill', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
