#!/usr/bin/env python3
"""Wraps a PNG image in a Windows icon file (.ico), which holds PNG images as
they are (Windows Vista and later): the programs' icon, from the show's own.

    make_ico.py ICON.png OUT.ico
"""
import struct
import sys


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__.strip())
    png = open(argv[1], "rb").read()
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"make_ico: {argv[1]} is not a PNG file")
    width, height = struct.unpack(">II", png[16:24])
    if width > 256 or height > 256:
        sys.exit(f"make_ico: {argv[1]} is {width} x {height}; an icon is at most 256 x 256")
    # ICONDIR, one ICONDIRENTRY (0 stands for 256), then the image.
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), 6 + 16)
    with open(argv[2], "wb") as f:
        f.write(header + entry + png)


if __name__ == "__main__":
    main(sys.argv)
