#!/usr/bin/env python3
"""Draws the program's icon (res/UnInstall.ico): a parcel on a blue tile
with a red "remove" badge, at 32x32 and 16x16, 32 bits per pixel."""
import struct
import sys


def draw(size):
    s = size / 32.0
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def inside_rounded(x, y, x0, y0, x1, y1, r):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    for y in range(size):
        for x in range(size):
            fx, fy = (x + 0.5) / s, (y + 0.5) / s
            if inside_rounded(fx, fy, 1, 1, 31, 31, 6):
                shade = int(150 + 60 * (1 - fy / 32))
                px[y][x] = (40, 90, shade, 255)
            # the parcel
            if 7 <= fx <= 23 and 9 <= fy <= 25:
                edge = fx < 8.5 or fx > 21.5 or fy < 10.5 or fy > 23.5 or abs(fy - 14) < 0.8
                px[y][x] = (200, 170, 120, 255) if edge else (238, 214, 170, 255)
            # the badge
            d = (fx - 23) ** 2 + (fy - 23) ** 2
            if d <= 49:
                px[y][x] = (255, 255, 255, 255) if d > 30 else (210, 40, 40, 255)
                if d <= 30 and abs(fy - 23) < 1.3 and abs(fx - 23) < 3.6:
                    px[y][x] = (255, 255, 255, 255)
    return px


def image(size):
    px = draw(size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = b''
    for y in reversed(range(size)):
        for (r, g, b, a) in px[y]:
            rows += bytes((b, g, r, a))
    mask_row = ((size + 31) // 32) * 4
    mask = b''
    for y in reversed(range(size)):
        bits = 0
        row = bytearray(mask_row)
        for x in range(size):
            if px[y][x][3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(row)
    return header + rows + mask


def main(path):
    sizes = [32, 16]
    images = [image(n) for n in sizes]
    out = struct.pack('<HHH', 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n, data in zip(sizes, images):
        out += struct.pack('<BBBBHHII', n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b''.join(images)
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'res/UnInstall.ico')
