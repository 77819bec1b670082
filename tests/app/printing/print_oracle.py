#!/usr/bin/python3
"""The printing tests' inputs and their independent check.

  print_oracle.py fixtures OUT   writes the images the profiles print
  print_oracle.py check OUT      reads the jobs the printer wrote

The jobs are rendered with Ghostscript at the printer's 300 dpi, landscape
pages turned back, and every box is compared with where the layout rules put
it: the printer's page (A4, an 18-point border: 75 pixels) less the margins,
the image's size from its own resolution, its corner from its cell."""
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image

DPI = 300
SHEET = (2479, 3508)          # A4 at 300 dpi, portrait
BORDER = 75                   # 18 points
QUARTERS = [(200, 30, 30), (30, 160, 40), (40, 50, 190), (230, 210, 20)]  # TL TR BL BR


def quarters_image(width, height, mode="RGB"):
    image = Image.new("RGB", (width, height))
    for y in range(height):
        for x in range(width):
            image.putpixel((x, y), QUARTERS[(x >= width // 2) + 2 * (y >= height // 2)])
    if mode == "P":
        image = image.quantize(colors=4)
    return image


def fixtures(out):
    folder = os.path.join(out, "inputs")
    os.makedirs(folder, exist_ok=True)
    quarters_image(300, 200).save(os.path.join(folder, "quadrants.png"), dpi=(150, 150))
    quarters_image(200, 300).save(os.path.join(folder, "portrait.png"), dpi=(150, 150))
    palette = quarters_image(300, 200, "P")
    assert palette.mode == "P"
    palette.save(os.path.join(folder, "palette.png"), dpi=(300, 300), bits=8)


class Failure(Exception):
    pass


def expect(condition, text):
    if not condition:
        raise Failure(text)


def render(ps):
    """The job's one page at 300 dpi, as it lies on the sheet."""
    text = open(ps, "rb").read().decode("latin-1")
    expect("%%Pages: 1" in text, f"{ps}: not one page")
    landscape = "%%Orientation: Landscape" in text
    with tempfile.TemporaryDirectory() as work:
        png = os.path.join(work, "page.png")
        subprocess.run(["/usr/bin/gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m",
                        f"-r{DPI}", "-dAutoRotatePages=/None", f"-sOutputFile={png}", ps],
                       check=True)
        page = Image.open(png).convert("RGB")
        page.load()
    expect(page.size == SHEET, f"{ps}: page {page.size}")
    # Landscape content comes out turned a quarter; turned back, its top
    # left is the sheet's top left as the program laid it out.
    return (page.rotate(-90, expand=True) if landscape else page), landscape


def text_of(ps):
    result = subprocess.run(["/usr/bin/gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE",
                             "-sDEVICE=txtwrite", "-sOutputFile=-", ps],
                            check=True, capture_output=True)
    return result.stdout.decode("utf-8", "replace")


def close(a, b, tolerance=24):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def is_paper(pixel):
    return min(pixel) > 235


def find_corner(page, x, y, reach=12):
    """The top left corner of the box expected at (x, y): the first inked
    column and row near it, looking along the box's inside."""
    left = next((i for i in range(x - reach, x + reach) if not is_paper(page.getpixel((i, y + reach)))), None)
    top = next((j for j in range(y - reach, y + reach) if not is_paper(page.getpixel((x + reach, j)))), None)
    expect(left is not None and top is not None, f"no box near ({x}, {y})")
    return left, top


def check_box(page, what, x, y, width, height, split=(0.5, 0.5)):
    """A box of the four quarter colours with its corner within 2 pixels of
    (x, y); the quarters meet at split (fractions of the box)."""
    left, top = find_corner(page, x, y)
    expect(abs(left - x) <= 2 and abs(top - y) <= 2, f"{what}: corner ({left}, {top}), want ({x}, {y})")
    right = next(i for i in range(left + width - 12, left + width + 12) if is_paper(page.getpixel((i, top + 4))))
    bottom = next(j for j in range(top + height - 12, top + height + 12) if is_paper(page.getpixel((left + 4, j))))
    expect(abs(right - left - width) <= 2 and abs(bottom - top - height) <= 2,
           f"{what}: {right - left} x {bottom - top}, want {width} x {height}")
    sx, sy = left + split[0] * width, top + split[1] * height
    # Each quarter at its middle and right beside the point where they meet.
    for (dx, dy), colour, name in zip(((-1, -1), (1, -1), (-1, 1), (1, 1)), QUARTERS,
                                      ("top left", "top right", "bottom left", "bottom right")):
        middle = ((left if dx < 0 else right) + sx) / 2, ((top if dy < 0 else bottom) + sy) / 2
        for px, py in (middle, (sx + 4 * dx, sy + 4 * dy)):
            got = page.getpixel((int(px), int(py)))
            expect(close(got, colour), f"{what}: {name} quarter is {got} at ({int(px)}, {int(py)}), want {colour}")


def printable(landscape, margins=(0, 0, 0, 0)):
    """The printable rectangle on the sheet: margins raised to the border."""
    width, height = (SHEET[1], SHEET[0]) if landscape else SHEET
    left, top, right, bottom = (max(m * DPI / 2.54, BORDER) for m in margins)
    return left, top, width - left - right, height - top - bottom


def cell(flag, area, w, h):
    x, y, width, height = area
    column, row = (flag.bit_length() - 1) % 3, (flag.bit_length() - 1) // 3
    return int(x + (width - w) * column / 2), int(y + (height - h) * row / 2)


def check_collect(folder):
    ps = os.path.join(folder, "collect.ps")
    # Landscape text comes out a letter a line: what counts is the letters.
    letters = "".join(text_of(ps).split())
    expect(sorted(letters) == sorted("H0000"), f"collect: the header is not printed once: {letters!r}")
    page, landscape = render(ps)
    expect(landscape, "collect: a 300 x 200 image prints landscape")
    w, h = 300 * DPI // 150, 200 * DPI // 150
    x, y, width, height = printable(True)
    # The header's band (two lines) is kept free above every image: the
    # first image shows how high it is.
    band = next(j for j in range(BORDER, BORDER + 300) if close(page.getpixel((x + 100, j)), QUARTERS[0])) - y
    expect(20 < band < 300, f"collect: header band of {band} pixels")
    area = (x, y + band, width, height - band)
    for flag in (1, 16, 256):
        cx, cy = cell(flag, area, w, h)
        check_box(page, f"collect cell {flag}", cx, cy, w, h)


def check_another_printer(folder):
    w, h = 300 * DPI // 150, 200 * DPI // 150
    for job in ("first.ps", "other.ps"):
        page, landscape = render(os.path.join(folder, job))
        area = printable(landscape)
        check_box(page, job, int(area[0]), int(area[1]), w, h)
        # One image a page: the centre cell stays paper.
        cx, cy = cell(16, area, w, h)
        expect(is_paper(page.getpixel((cx + w // 2, cy + h // 2))), f"{job}: more than one image")


def inked_rows(page, x0, x1, y0, y1):
    return [y for y in range(y0, y1) if any(not is_paper(page.getpixel((x, y))) for x in range(x0, x1))]


def check_header(folder):
    ps = os.path.join(folder, "header.ps")
    text = " ".join(text_of(ps).replace("\u00a0", " ").split())
    for wanted in ("L 0007", "R portrait.png", "Foot portrait"):
        expect(wanted in text, f"header: {wanted!r} not in {text!r}")
    page, landscape = render(ps)
    expect(not landscape, "header: a 200 x 300 image prints portrait")
    # The image starts below the header's band, which is two lines high:
    # twice as far down as the left text reaches at least.
    image_top = next(y for y in range(BORDER, 1000) if close(page.getpixel((BORDER + 100, y)), QUARTERS[0]))
    ink = inked_rows(page, BORDER, BORDER + 300, BORDER, image_top)
    expect(ink, "header: no text above the image")
    expect(image_top - BORDER >= 2 * (ink[-1] + 1 - BORDER),
           f"header: image at {image_top}, text down to {ink[-1]}")
    check_box(page, "header image", BORDER, image_top, 400, 600)
    middle = SHEET[0] // 2
    expect(inked_rows(page, middle - 200, middle + 200, SHEET[1] - 300, SHEET[1] - BORDER),
           "header: no footer at the bottom")


def check_selection(folder):
    page, landscape = render(os.path.join(folder, "selection.ps"))
    expect(landscape, "selection: the whole 300 x 200 image decides: landscape")
    check_box(page, "selection", BORDER, BORDER, 100, 150, split=(0.5, 0.6))


def check_good(folder):
    page, landscape = render(os.path.join(folder, "good.ps"))
    area = printable(landscape)
    check_box(page, "after the errors", int(area[0]), int(area[1]), 600, 400)


CHECKS = {
    "CollectedRunsShareOnePage": check_collect,
    "APageOpenForAnotherPrinterIsPrintedFirst": check_another_printer,
    "HeaderAndFooterAreExpandedAboveAndBelowTheImage": check_header,
    "DraggedSelectionPrintsThroughTheSystemProfile": check_selection,
    "ErrorsNameTheirCauseAndTheNextPrintWorks": check_good,
}


def check(out):
    failed = 0
    for name, function in CHECKS.items():
        try:
            function(os.path.join(out, name))
            print(f"ok   {name}")
        except (Failure, OSError, StopIteration, subprocess.CalledProcessError) as error:
            print(f"FAIL {name}: {error}")
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    command, out = sys.argv[1:3]
    sys.exit(fixtures(out) if command == "fixtures" else check(out))
