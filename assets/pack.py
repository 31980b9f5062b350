#!/usr/bin/env python3
"""Packs raw RGBA/RGB pixels (from ImageMagick) into ICO and GIF87a files.

ImageMagick cannot be told to write a 4-bit ICO or a GIF87a with a full
256-entry table, so the byte layout is done here, with the stdlib only.

  pack.py ico OUT.ico BITS RAW:SIZE [RAW:SIZE ...]   RAW is RGBA, SIZE x SIZE
  pack.py gif OUT.gif WIDTH HEIGHT RAW              RAW is RGB, <= 256 colours
"""
import struct
import sys

# The standard Windows 16-colour palette; the 4-bit drawings use only these.
VGA16 = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]


def fail(msg):
    sys.exit("pack.py: " + msg)


def read_raw(path, channels, count):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) != channels * count:
        fail("%s: %d bytes, expected %d" % (path, len(data), channels * count))
    return [tuple(data[i:i + channels]) for i in range(0, len(data), channels)]


def nearest(colour, palette):
    r, g, b = colour
    return min(range(len(palette)),
               key=lambda i: (palette[i][0] - r) ** 2 + (palette[i][1] - g) ** 2
               + (palette[i][2] - b) ** 2)


def icon_image(pixels, size, bits):
    """One BITMAPINFOHEADER + palette + XOR bitmap + AND mask, rows bottom-up."""
    opaque = [p[3] >= 128 for p in pixels]
    if bits == 4:
        palette = list(VGA16)
        cache = {}

        def lookup(c):
            if c not in cache:
                cache[c] = nearest(c, palette)
            return cache[c]
    elif bits == 8:
        # Entry 0 stays black: under a set AND bit a black XOR pixel leaves
        # the screen untouched, which is what makes those pixels transparent.
        palette = [(0, 0, 0)]
        where = {(0, 0, 0): 0}

        def lookup(c):
            if c not in where:
                where[c] = len(palette)
                palette.append(c)
            return where[c]
    else:
        fail("bit depth must be 4 or 8")
    index = [lookup(p[:3]) if solid else 0 for p, solid in zip(pixels, opaque)]
    if bits == 8:
        if len(palette) > 256:
            fail("%d colours, quantize to 255 first" % (len(palette) - 1))
        palette += [(0, 0, 0)] * (256 - len(palette))

    xor_stride = ((size * bits + 31) // 32) * 4
    and_stride = ((size + 31) // 32) * 4
    xor = bytearray()
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        row = index[y * size:(y + 1) * size]
        line = bytearray()
        if bits == 4:
            for x in range(0, size, 2):
                line.append((row[x] << 4) | (row[x + 1] if x + 1 < size else 0))
        else:
            line.extend(row)
        xor += line + bytes(xor_stride - len(line))
        m = bytearray(and_stride)
        for x in range(size):
            if not opaque[y * size + x]:
                m[x // 8] |= 0x80 >> (x % 8)
        mask += m
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0,
                         len(xor) + len(mask), 0, 0, len(palette), 0)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return header + table + bytes(xor) + bytes(mask)


def write_ico(out, bits, sources):
    images = []
    for source in sources:
        path, size = source.rsplit(":", 1)
        size = int(size)
        images.append((size, icon_image(read_raw(path, 4, size * size), size, bits)))
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, blob in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256,
                               16 if bits == 4 else 0, 0, 1, bits, len(blob), offset)
        offset += len(blob)
    with open(out, "wb") as f:
        f.write(head + entries + b"".join(blob for _, blob in images))


def lzw(indices, min_code=8):
    """GIF-flavoured LZW, variable code width up to 12 bits."""
    clear, end = 1 << min_code, (1 << min_code) + 1
    out = bytearray()
    acc = nbits = 0

    def emit(code, width):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    def reset():
        return {(i,): i for i in range(clear)}, end + 1, min_code + 1

    table, next_code, width = reset()
    emit(clear, width)
    current = ()
    for i in indices:
        grown = current + (i,)
        if grown in table:
            current = grown
            continue
        emit(table[current], width)
        if next_code < 4096:
            table[grown] = next_code
            # The decoder widens after adding this same entry, one step late.
            if next_code == (1 << width) and width < 12:
                width += 1
            next_code += 1
        else:
            emit(clear, width)
            table, next_code, width = reset()
        current = (i,)
    if current:
        emit(table[current], width)
        # The decoder adds one last entry on reading that code, and may widen.
        if next_code == (1 << width) and width < 12:
            width += 1
    emit(end, width)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def write_gif(out, width, height, raw):
    pixels = read_raw(raw, 3, width * height)
    palette = sorted(set(pixels))
    if len(palette) > 256:
        fail("%d colours, quantize to 256 first" % len(palette))
    where = {c: i for i, c in enumerate(palette)}
    palette += [(0, 0, 0)] * (256 - len(palette))
    data = lzw([where[p] for p in pixels])
    blocks = b"".join(bytes((len(data[i:i + 255]),)) + data[i:i + 255]
                      for i in range(0, len(data), 255))
    with open(out, "wb") as f:
        f.write(b"GIF87a")
        # Global table present, 8 bits of colour resolution, 2^(7+1) entries.
        f.write(struct.pack("<HHBBB", width, height, 0xF7, 0, 0))
        f.write(b"".join(bytes(c) for c in palette))
        # One frame covering the whole canvas, no local table, not interlaced.
        f.write(b"," + struct.pack("<HHHHB", 0, 0, width, height, 0))
        f.write(bytes((8,)) + blocks + b"\x00;")


def main(argv):
    if len(argv) >= 4 and argv[0] == "ico":
        write_ico(argv[1], int(argv[2]), argv[3:])
    elif len(argv) == 5 and argv[0] == "gif":
        write_gif(argv[1], int(argv[2]), int(argv[3]), argv[4])
    else:
        fail(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
