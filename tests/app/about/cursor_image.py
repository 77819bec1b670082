#!/usr/bin/python3
"""Writes what the X server shows as the mouse cursor now (XFixes): its size,
its hot spot and a digest of its pixels, one line, into OUTPUT. Cursor
handles are each Wine process's own, so a test compares the pictures.
Usage: cursor_image.py OUTPUT"""
import hashlib
import sys

from Xlib import display


def main():
    screen = display.Display()
    screen.xfixes_query_version()  # the extension answers nothing before it is asked this
    image = screen.xfixes_get_cursor_image(screen.screen().root)
    pixels = hashlib.sha1(repr(list(image.cursor_image)).encode()).hexdigest()
    with open(sys.argv[1], 'w') as f:
        f.write('%d %d %d %d %s\n' % (image.width, image.height, image.xhot, image.yhot, pixels))


if __name__ == '__main__':
    main()
