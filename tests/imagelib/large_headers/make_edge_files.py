#!/usr/bin/python3
"""Writes the ceiling test's files at the decoders' memory bounds: for each
bound a file a row or a block past it, into the codec's seed folder (edge_*,
kept by make_fuzz_seeds.py), and one just inside it, beside the test (a fuzz
run would spend most of its time decoding 48 MB pictures from its mutations).
Run by hand; commit.

The sizes follow the bounds the README states: a decode holds at most
max(48 MB, 1536 bytes for each byte of its data); Huffman JPEG data spends a
bit on each 8 x 8 block of every component; a fax row takes at least one bit
(Group 4) or, in the one-dimensional code, a 12-bit code for 2560 pixels,
CCITT run-length rows starting on a byte.
"""
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
CODECS = os.path.join(os.path.dirname(HERE), 'codecs')
sys.path.insert(0, os.path.join(CODECS, 'tif'))
from tiff_build import LONG, SHORT, tiff_bytes, write_ifd  # noqa: E402

FLOOR = 48 << 20


def image_bytes(w, h, bpp):
    palette = 0 if bpp == 24 else 4 << bpp
    return 40 + palette + (w * bpp + 31) // 32 * 4 * h


def last_inside(fits):
    """The largest n for which fits(n) holds (fits(1) must)."""
    n = 1
    while fits(n * 2):
        n *= 2
    lo, hi = n, n * 2
    while hi - lo > 1:
        mid = (lo + hi) // 2
        lo, hi = (mid, hi) if fits(mid) else (lo, mid)
    return lo


def save(codec, name, data):
    folder = os.path.join(CODECS, codec, 'fuzz_seeds') if '_past' in name else HERE
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)
    print('%s: %d bytes' % (os.path.relpath(os.path.join(folder, name), CODECS), len(data)))


# Run-length bitmaps: 2 KB of runs, then the end code leaves the rest blank.
def rle_bmp(bits, width, height, runs):
    colours = 1 << bits
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 1 if bits == 8 else 2,
                       len(runs), 2835, 2835, colours, 0)
    palette = b''.join(struct.pack('<BBBB', i, i, i, 0) for i in range(colours))
    offset = 14 + len(info) + len(palette)
    return b'BM' + struct.pack('<IHHI', offset + len(runs), 0, 0, offset) + info + palette + runs


def bmp_files():
    runs = bytes([255, 7]) * 1000 + b'\x00\x01'
    for bits, width in ((8, 8192), (4, 16384)):
        # The file holds its runs beside the image; the clipboard's block does not.
        inside = last_inside(lambda h: image_bytes(width, h, bits) + len(runs) <= FLOOR)
        save('bmp', 'edge_rle%d_inside.bmp' % bits, rle_bmp(bits, width, inside, runs))
        save('bmp', 'edge_rle%d_past.bmp' % bits, rle_bmp(bits, width, inside + 1, runs))


# True-colour GIF: a screen without a global table and a first frame smaller
# than it (one pixel: the fuzz runs decode these files too); the 24-bit
# screen is what the decode holds.
def gif_file(width, height, padding):
    out = b'GIF89a' + struct.pack('<HHBBB', width, height, 0, 0, 0)
    for w, h in ((1, 1), (1, 1)):
        out += b',' + struct.pack('<HHHHB', 0, 0, w, h, 0x80)  # 2-entry local table
        out += b'\x00\x00\x00\xff\xff\xff'
        out += b'\x02\x02\x44\x01\x00'  # clear, one pixel, end
    out += b'!\xfe' + (b'\xff' + b'.' * 255) * (padding // 256) + b'\x00'  # a comment
    return out + b';'


def gif_files():
    width = 4096

    def held(h):
        return image_bytes(width, h, 24) + image_bytes(1, 1, 1)
    inside = last_inside(lambda h: held(h) <= FLOOR)
    # Enough data for LZW to fill the screen, so that only the budget refuses.
    padding = width * (inside + 1) // 2731 + 1024
    save('gif', 'edge_true_colour_inside.gif', gif_file(width, inside, padding))
    save('gif', 'edge_true_colour_past.gif', gif_file(width, inside + 1, padding))


# Huffman JPEG with one-bit codes: the DC difference 0 and the end of block.
# Zero bytes are then two bits a block sequentially, one bit a block in the
# progressive DC scan. Luma is sampled 4x2: an MCU of 32 x 16 pixels has ten
# blocks.
def jpeg_file(progressive, mcus_across, mcus_down, data_bytes):
    def segment(marker, body):
        return struct.pack('>BBH', 0xFF, marker, len(body) + 2) + body
    out = b'\xff\xd8' + segment(0xDB, b'\x00' + b'\x01' * 64)
    out += segment(0xC2 if progressive else 0xC0,
                   struct.pack('>BHHB', 8, mcus_down * 16, mcus_across * 32, 3) +
                   b'\x01\x42\x00\x02\x11\x00\x03\x11\x00')
    one_code = b'\x01' + b'\x00' * 15 + b'\x00'
    out += segment(0xC4, b'\x00' + one_code + b'\x10' + one_code)
    out += segment(0xDA, b'\x03\x01\x00\x02\x00\x03\x00' + (b'\x00\x00\x00' if progressive
                                                            else b'\x00\x3f\x00'))
    return out + b'\x00' * data_bytes + b'\xff\xd9'


def jpeg_files():
    data = 4000
    across = 100
    for kind, progressive in (('sequential', False), ('progressive', True)):
        left = data + 2  # the entropy data and the end marker
        inside = last_inside(lambda down: 10 * across * down <= 8 * left)
        save('jpg', 'edge_%s_4x2_inside.jpg' % kind, jpeg_file(progressive, across, inside, data))
        save('jpg', 'edge_%s_4x2_past.jpg' % kind, jpeg_file(progressive, across, inside + 1, data))


# One-bit fax pages, white is zero: Group 4 codes a white row under a white
# one as the single bit 1; CCITT run-length codes a row of 64000 white pixels
# as 25 make-up codes of 2560 and a terminating 0, on 39 bytes.
def fax_tiff(width, height, compression, data, tile=None):
    out = bytearray(b'II*\x00\x00\x00\x00\x00') + data
    tags = {256: (LONG, [width]), 257: (LONG, [height]), 258: (SHORT, [1]),
            259: (SHORT, [compression]), 262: (SHORT, [0]), 277: (SHORT, [1]),
            284: (SHORT, [1])}
    if tile:
        tags[322], tags[323] = (LONG, [tile[0]]), (LONG, [tile[1]])
        tags[324], tags[325] = (LONG, [8]), (LONG, [len(data)])
    else:
        tags[278] = (LONG, [height])
        tags[273], tags[279] = (LONG, [8]), (LONG, [len(data)])
    at, _ = write_ifd(out, '<', tags)
    struct.pack_into('<I', out, 4, at)
    return bytes(out)


def rle_row(width):
    bits = '000000011111' * (width // 2560) + '00110101'
    bits += '0' * (-len(bits) % 8)
    return int(bits, 2).to_bytes(len(bits) // 8, 'big')


def tiff_files():
    # Strip: the image with a megabyte piece of rows and the file beside it.
    # 128 white rows, then data that ends the page where it fails to decode.
    width = 65536
    row = width // 8
    data = b'\xff' * 16 + b'\x00' * 2032

    def strip_held(h):
        return image_bytes(width, h, 1) + (1 << 20) // row * row + 1024 + len(data) + 400
    inside = last_inside(lambda h: strip_held(h) <= FLOOR)
    save('tif', 'edge_g4_strip_inside.tif', fax_tiff(width, inside, 4, data))
    save('tif', 'edge_g4_strip_past.tif', fax_tiff(width, inside + 1, 4, data))

    # Tile: the image with a band of the page's rows and the tile's rows.
    width = 16384
    row = width // 8
    data = b'\xff' * 2048

    def tile_held(h):
        return image_bytes(width, h, 1) + h * 2 * row + 1024 + len(data) + 400
    inside = last_inside(lambda t: tile_held(16 * t) <= FLOOR) * 16
    for name, h in (('inside', inside), ('past', inside + 16)):
        save('tif', 'edge_g4_tile_%s.tif' % name, fax_tiff(width, h, 4, data, (width, h)))

    # CCITT run-length: 100 rows of data; a row needs at least 38 bytes.
    width = 64000
    data = rle_row(width) * 100
    inside = len(data) // 38
    save('tif', 'edge_ccitt_rle_strip_inside.tif', fax_tiff(width, inside, 2, data))
    save('tif', 'edge_ccitt_rle_strip_past.tif', fax_tiff(width, inside + 1, 2, data))


# A scanned page of 4000 x 4000 grey levels, LZW, in one strip and in strips
# of 256 rows: the single strip must not take twice the image.
def lzw_pages():
    rng = np.random.default_rng(43)
    page = np.full((4000, 4000), 255, np.uint8)
    for _ in range(80):
        y, x = rng.integers(100, 3800, 2)
        page[y:y + rng.integers(8, 40), x:x + rng.integers(40, 400)] = rng.integers(0, 160)
    plain = tiff_bytes(page[..., None], 8, 1, rows_per_strip=4000)
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, 'page.tif')
        with open(source, 'wb') as f:
            f.write(plain)
        for name, rows in (('one_strip', 4000), ('strips_256', 256)):
            target = os.path.join(tmp, name + '.tif')
            subprocess.run(['tiffcp', '-c', 'lzw', '-r', str(rows), source, target], check=True)
            with open(target, 'rb') as f:
                save('tif', 'lzw_4000_%s.tif' % name, f.read())


def main():
    bmp_files()
    gif_files()
    jpeg_files()
    tiff_files()
    lzw_pages()


if __name__ == '__main__':
    sys.exit(main())
