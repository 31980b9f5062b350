#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the file-format facts the program relies on, in the pictures next to
# this script or in DIR; exits non-zero on any miss.
# Needs python3 and ImageMagick's identify: 77, skipped, where one is missing.
#
# usage: check.sh [DIR]
#        check.sh --render: renders the pictures afresh into a temporary
#        folder, checks them and compares their bytes with those next to this
#        script (77, skipped, where a rendering tool is missing)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ "${1:-}" = --render ]; then
    for tool in rsvg-convert convert icotool; do
        command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
    done
    fresh=$(mktemp -d)
    trap 'rm -rf "$fresh"' EXIT
    "$here/render.sh" "$fresh"
    "$here/check.sh" "$fresh"
    stale=0
    for file in "$here"/*.ico "$here"/*.gif; do
        cmp -s "$file" "$fresh/${file##*/}" || { echo "FAIL ${file##*/} differs from a fresh render.sh"; stale=1; }
    done
    [ "$stale" = 0 ] && echo "render.sh gives the same bytes"
    exit "$stale"
fi
for tool in python3 identify; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
cd "${1:-$here}"

python3 - <<'PY'
import struct, sys

# file -> [(size, bits per pixel), ...] in directory order
ICONS = {
    "icon.ico":          [(32, 4)],
    "clock.ico":         [(32, 4), (16, 4)],
    "hand.ico":          [(32, 4), (16, 4)],
    "question.ico":      [(32, 4)],
    "pointer_hand.ico":  [(32, 4)],
    "arrows.ico":        [(32, 8)],
    "pointer_globe.ico": [(32, 8)],
}
errors = []

def err(name, msg):
    errors.append("%s: %s" % (name, msg))

def read_ico(name, expected):
    data = open(name, "rb").read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if (reserved, kind) != (0, 1):
        err(name, "not an icon header")
        return []
    if count != len(expected):
        err(name, "%d images, expected %d" % (count, len(expected)))
        return []
    masks = []
    for i, (size, bits) in enumerate(expected):
        w, h, colours, _, planes, dbits, length, offset = struct.unpack_from(
            "<BBBBHHII", data, 6 + 16 * i)
        tag = "image %d" % i
        if (w, h) != (size % 256, size % 256):
            err(name, "%s directory says %dx%d, expected %d" % (tag, w, h, size))
        if colours != (16 if bits == 4 else 0) or planes != 1 or dbits != bits:
            err(name, "%s directory colours/planes/bits %d/%d/%d" % (tag, colours, planes, dbits))
        if offset + length > len(data):
            err(name, "%s runs past the end of the file" % tag)
            continue
        (bi_size, bw, bh, bplanes, bbits, comp) = struct.unpack_from("<IiiHHI", data, offset)
        if bi_size != 40 or bw != size or bh != 2 * size or bplanes != 1 or comp != 0:
            err(name, "%s bad BITMAPINFOHEADER (%d %dx%d planes %d compression %d)"
                % (tag, bi_size, bw, bh, bplanes, comp))
        if bbits != bits:
            err(name, "%s biBitCount %d, expected %d" % (tag, bbits, bits))
        xor_stride = ((size * bits + 31) // 32) * 4
        and_stride = ((size + 31) // 32) * 4
        want = 40 + 4 * (1 << bits) + size * (xor_stride + and_stride)
        if length != want:
            err(name, "%s holds %d bytes, expected %d" % (tag, length, want))
            continue
        base = offset + 40 + 4 * (1 << bits) + size * xor_stride
        # mask[y][x] is True where the pixel is transparent (rows stored bottom-up)
        mask = [[bool(data[base + (size - 1 - y) * and_stride + x // 8] & (0x80 >> (x % 8)))
                 for x in range(size)] for y in range(size)]
        masks.append(mask)
        flat = [t for row in mask for t in row]
        if all(flat) or not any(flat):
            err(name, "%s mask is all one way; the ground must be transparent" % tag)
        if not (mask[0][0] and mask[0][-1] and mask[-1][0] and mask[-1][-1]):
            err(name, "%s has an opaque corner" % tag)
    return masks

masks = {name: read_ico(name, layout) for name, layout in ICONS.items()}

# The pointer hotspots are fixed in the program's code, so the drawings must match them.
hand = masks["pointer_hand.ico"]
if hand:
    m = hand[0]
    top = min(y for y in range(32) if not all(m[y]))
    run = [x for x in range(32) if not m[top][x]]
    if top != 1 or 10 not in run or (min(run) + max(run)) / 2 != 10:
        err("pointer_hand.ico", "fingertip is not centred on (10, 1): top row %d, columns %s" % (top, run))
globe = masks["pointer_globe.ico"]
if globe:
    m = globe[0]
    xs = [x for y in range(32) for x in range(32) if not m[y][x]]
    ys = [y for y in range(32) for x in range(32) if not m[y][x]]
    cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
    if m[16][16] or abs(cx - 16) > 1 or abs(cy - 16) > 1:
        err("pointer_globe.ico", "globe not centred on (16, 16): centre (%.1f, %.1f)" % (cx, cy))

def check_gif(name, width, height):
    data = open(name, "rb").read()
    if data[:6] != b"GIF87a":
        err(name, "header %r, expected GIF87a" % data[:6])
        return
    w, h, packed = struct.unpack_from("<HHB", data, 6)
    if (w, h) != (width, height):
        err(name, "screen %dx%d, expected %dx%d" % (w, h, width, height))
    if not packed & 0x80 or packed & 7 != 7:
        err(name, "global colour table missing or not 256 entries (packed 0x%02x)" % packed)
        return
    pos = 13 + 3 * 256
    frames = 0
    while True:
        if pos >= len(data):
            err(name, "no trailer")
            return
        kind = data[pos]
        if kind == 0x3B:
            break
        if kind != 0x2C:
            err(name, "block 0x%02x at %d; GIF87a has only image blocks" % (kind, pos))
            return
        frames += 1
        x, y, fw, fh, fpacked = struct.unpack_from("<HHHHB", data, pos + 1)
        if (x, y, fw, fh) != (0, 0, width, height):
            err(name, "frame at %d,%d size %dx%d" % (x, y, fw, fh))
        if fpacked & 0x40:
            err(name, "frame is interlaced")
        if fpacked & 0x80:
            err(name, "frame has a local colour table")
            return
        pos += 11  # descriptor and LZW minimum code size
        while data[pos]:
            pos += 1 + data[pos]
        pos += 1
    if pos != len(data) - 1:
        err(name, "%d bytes after the trailer" % (len(data) - 1 - pos))
    if frames != 1:
        err(name, "%d frames, expected 1" % frames)

check_gif("reward.gif", 420, 364)
check_gif("reward@2x.gif", 840, 728)

for e in errors:
    print("FAIL", e)
sys.exit(1 if errors else 0)
PY

# An independent decoder must read every image at the expected size.
fail=0
while read -r file want; do
    got=$(identify -format '%wx%h,' "$file" 2>&1) || true
    if [ "$got" != "$want" ]; then
        echo "FAIL $file: identify says '$got', expected '$want'"
        fail=1
    fi
done <<'LIST'
icon.ico 32x32,
clock.ico 32x32,16x16,
hand.ico 32x32,16x16,
question.ico 32x32,
pointer_hand.ico 32x32,
arrows.ico 32x32,
pointer_globe.ico 32x32,
reward.gif 420x364,
reward@2x.gif 840x728,
LIST
[ "$fail" = 0 ] || exit 1
echo "all assets OK"
