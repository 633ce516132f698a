#!/usr/bin/env python3
"""Reads what the X display shows, from outside any program: a PNG of the root window, or the
number of pixels of a colour inside a rectangle given in the game's 800 x 600 coordinates
(the full-screen game scales its picture to the display, centred with black bars).

Usage: xgrab.py png OUT.png
       xgrab.py count X Y W H RRGGBB [TOLERANCE]
       xgrab.py counts "X Y W H RRGGBB" ...   (one count per rectangle from one grab, one a line)
       xgrab.py settle X Y W H RRGGBB MINIMUM
The last waits (up to 20 s) until the rectangle holds at least MINIMUM pixels of the colour and
two grabs 0.2 s apart show it the same, then prints a checksum of its pixels (to compare two
pictures) and the number of pixels of the colour; "unsettled" when that never happens.
"""
import ctypes
import ctypes.util
import struct
import sys
import time
import zlib


class XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
    ]


def grab():
    """Returns (width, height, rows of RGB bytes) of the root window."""
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    display = x11.XOpenDisplay(None)
    if not display:
        raise SystemExit("xgrab.py: cannot open the display")
    width = x11.XDisplayWidth(display, 0)
    height = x11.XDisplayHeight(display, 0)
    root = x11.XDefaultRootWindow(display)
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    pointer = x11.XGetImage(display, root, 0, 0, width, height, 0xFFFFFFFF, 2)  # ZPixmap
    image = pointer.contents
    if image.bits_per_pixel != 32:
        raise SystemExit("xgrab.py: %d bits per pixel not handled" % image.bits_per_pixel)
    raw = ctypes.string_at(image.data, image.bytes_per_line * height)
    # What XDestroyImage does for an image of XGetImage; settle grabs many times in one process.
    x11.XFree(ctypes.cast(image.data, ctypes.c_void_p))
    x11.XFree(ctypes.cast(pointer, ctypes.c_void_p))
    x11.XCloseDisplay(display)
    rows = []
    for y in range(height):
        line = raw[y * image.bytes_per_line: y * image.bytes_per_line + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3] = line[2::4]
        rgb[1::3] = line[1::4]
        rgb[2::3] = line[0::4]
        rows.append(bytes(rgb))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        out.write(chunk(b"IEND", b""))


def to_screen(width, height, x, y, w, h):
    """The display's pixel ranges (columns, rows) of a rectangle of the game's screen."""
    scale = min(width / 800.0, height / 600.0)
    ox = (width - 800 * scale) / 2
    oy = (height - 600 * scale) / 2
    return (range(int(ox + x * scale), int(ox + (x + w) * scale)),
            range(int(oy + y * scale), int(oy + (y + h) * scale)))


def count(width, height, rows, x, y, w, h, colour, tolerance):
    columns, lines = to_screen(width, height, x, y, w, h)
    want = [int(colour[i:i + 2], 16) for i in (0, 2, 4)]
    hits = 0
    for sy in lines:
        row = rows[sy]
        for sx in columns:
            if all(abs(row[sx * 3 + i] - want[i]) <= tolerance for i in range(3)):
                hits += 1
    return hits


def crc(width, height, rows, x, y, w, h):
    columns, lines = to_screen(width, height, x, y, w, h)
    value = 0
    for sy in lines:
        value = zlib.crc32(rows[sy][columns.start * 3:columns.stop * 3], value)
    return "%08x" % value


def settle(x, y, w, h, colour, minimum):
    last = None
    for _ in range(100):
        width, height, rows = grab()
        hits = count(width, height, rows, x, y, w, h, colour, 24)
        now = (crc(width, height, rows, x, y, w, h), hits) if hits >= minimum else None
        if now is not None and now == last:
            return "%s %d" % now
        last = now
        time.sleep(0.2)
    return "unsettled"


def main():
    if sys.argv[1] == "settle":
        x, y, w, h = (float(v) for v in sys.argv[2:6])
        print(settle(x, y, w, h, sys.argv[6], int(sys.argv[7])))
        return 0
    width, height, rows = grab()
    if sys.argv[1] == "png":
        write_png(sys.argv[2], width, height, rows)
        return 0
    if sys.argv[1] == "counts":
        for spec in sys.argv[2:]:
            x, y, w, h, colour = spec.split()
            print(count(width, height, rows, float(x), float(y), float(w), float(h), colour, 24))
        return 0
    x, y, w, h = (float(v) for v in sys.argv[2:6])
    tolerance = int(sys.argv[7]) if len(sys.argv) > 7 else 24
    print(count(width, height, rows, x, y, w, h, sys.argv[6], tolerance))
    return 0


if __name__ == "__main__":
    sys.exit(main())
