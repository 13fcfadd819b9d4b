#!/usr/bin/env python3
"""Screenshots of the Xvfb frame buffer (-fbdir, XWD format) against frames
rendered by qvtool (PNG).

  shots.py nonblack FB                  fraction of pixels that are not black
  shots.py match FB MIN PNG...          best share of pixels equal to those of
                                        one of the frames; status 1 below MIN.
                                        What moves differs; the rest must be
                                        the same to the bit (both builds decode
                                        and compose alike).
  shots.py area FB X Y W H              "nonblack mean_r mean_g mean_b" there
  shots.py key DISPLAY                  presses and releases the space bar
                                        there (XTest), as a user would
"""
import struct
import sys
import zlib

STEP = 3  # every third pixel of every third row is enough to judge


def read_xwd(path):
    d = open(path, 'rb').read()
    (hsize, _ver, _fmt, depth, w, h, _xoff, order, _unit, _bitorder, _pad,
     bpp, bpl) = struct.unpack('>13I', d[:52])
    ncolors = struct.unpack('>I', d[76:80])[0]
    if bpp != 32 or depth != 24:
        raise SystemExit('expected a 24-bit frame buffer, got depth %d bpp %d' % (depth, bpp))
    base = hsize + ncolors * 12

    def px(x, y):
        p = base + y * bpl + x * 4
        b = d[p:p + 4]
        return (b[2], b[1], b[0]) if order == 0 else (b[1], b[2], b[3])
    return w, h, px


def read_png(path):
    d = open(path, 'rb').read()
    assert d[:8] == b'\x89PNG\r\n\x1a\n', path
    pos, idat = 8, b''
    while pos < len(d):
        n, kind = struct.unpack('>I4s', d[pos:pos + 8])
        body = d[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            w, h, bits, ctype, _c, _f, interlace = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    assert bits == 8 and ctype in (2, 6) and interlace == 0, 'unexpected PNG form'
    bpp = 3 if ctype == 2 else 4
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(h):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line

    def px(x, y):
        r = rows[y]
        return r[x * bpp], r[x * bpp + 1], r[x * bpp + 2]
    return w, h, px


def samples(w, h):
    for y in range(0, h, STEP):
        for x in range(0, w, STEP):
            yield x, y


def nonblack(px, xs):
    n = sum(1 for x, y in xs if max(px(x, y)) > 16)
    return n / max(1, len(xs))


def press_key(display):
    import ctypes
    x11, xtst = ctypes.CDLL('libX11.so.6'), ctypes.CDLL('libXtst.so.6')
    x11.XOpenDisplay.restype = ctypes.c_void_p
    dpy = ctypes.c_void_p(x11.XOpenDisplay(display.encode()))
    if not dpy.value:
        raise SystemExit('cannot open display ' + display)
    code = x11.XKeysymToKeycode(dpy, ctypes.c_ulong(0x20))
    for down in (1, 0):
        xtst.XTestFakeKeyEvent(dpy, code, down, ctypes.c_ulong(0))
    x11.XFlush(dpy)
    x11.XCloseDisplay(dpy)


def main(argv):
    cmd = argv[1]
    if cmd == 'key':
        press_key(argv[2])
        return 0
    w, h, shot = read_xwd(argv[2])
    if cmd == 'nonblack':
        print('%.3f' % nonblack(shot, list(samples(w, h))))
        return 0
    if cmd == 'area':
        x0, y0, aw, ah = map(int, argv[3:7])
        xs = [(x0 + x, y0 + y) for x, y in samples(aw, ah)]
        mean = [sum(shot(x, y)[k] for x, y in xs) // len(xs) for k in range(3)]
        print('%.3f %d %d %d' % (nonblack(shot, xs), *mean))
        return 0
    if cmd == 'match':
        least, best = float(argv[3]), 0.0
        xs = list(samples(w, h))
        for path in argv[4:]:
            fw, fh, frame = read_png(path)
            if (fw, fh) != (w, h):
                raise SystemExit('frame %s is %dx%d, the screen %dx%d' % (path, fw, fh, w, h))
            same = sum(1 for x, y in xs if shot(x, y) == frame(x, y))
            best = max(best, same / len(xs))
        print('%.3f' % best)
        return 0 if best >= least else 1
    raise SystemExit(__doc__)


if __name__ == '__main__':
    sys.exit(main(sys.argv))
