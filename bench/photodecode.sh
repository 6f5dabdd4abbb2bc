#!/usr/bin/env bash
# Our decoding of today's photo formats side by side with each library's own
# command-line tool, on the same file, one photo at a time:
#   HEIC > PNG  velamark-batch to PNG      vs  heif-convert to PNG (libheif's own)
#   HEIC        velamark-batch to BMP      vs  heif-convert to Y4M: the decode's
#                                              floor, it keeps YUV where we make RGB
#   camera raw  velamark-batch to BMP      vs  dcraw_emu -w -o 1 (LibRaw's own,
#                                              camera white balance, sRGB)
# The table shows the median wall and processor seconds of ROUNDS runs
# (default 5) and our time against the tool's.
#
#   bench/photodecode.sh [path/to/velamark-batch]
#
# The HEIC is made with heif-enc from the 4032 x 3024 photo of the shared
# corpus (or PHOTO=...); the raw is a DNG of the same size written here: a
# 16-bit RGGB mosaic with the colour tags LibRaw develops from. Without a
# program, a Release build is made in build/rel-batch.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
batch="${1:-}"
rounds="${ROUNDS:-5}"
photo="${PHOTO:-$root/../shared/corpus/x2-exiv2-bug2565.jpg}"
if [[ -z "$batch" ]]; then
    cmake -S "$root" -B "$root/build/rel-batch" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVM_BUILD_BENCH=OFF >/dev/null
    cmake --build "$root/build/rel-batch" --target velamark-batch >/dev/null
    batch="$root/build/rel-batch/bin/velamark-batch"
fi
for tool in heif-enc heif-convert dcraw_emu python3 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "photodecode.sh: $tool is missing" >&2; exit 2; }
done
[[ -f "$photo" ]] || { echo "photodecode.sh: no photo at $photo (set PHOTO)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/heic" "$work/raw" "$work/out"
heif-enc -q 90 -o "$work/heic/photo.heic" "$photo" >/dev/null
python3 - "$work/raw/photo.dng" <<'PY'
import struct, sys
w, h = 4032, 3024
def entry(tag, typ, count, value):
    return (tag, typ, count, value)
# A smooth scene with detail: values stay inside 16 bits with head room.
row = bytearray()
rows = []
for y in range(0, h, 2):
    a = bytearray(); b = bytearray()
    for x in range(0, w, 2):
        v = 4000 + (x * 7 + y * 5) % 30000
        a += struct.pack('<HH', v, v + 800)      # R G
        b += struct.pack('<HH', v + 800, v // 2)  # G B
    rows += [bytes(a), bytes(b)]
pixels = b''.join(rows)
make, model, unique = b'Velamark\0', b'Bench\0', b'Velamark Bench\0'
srat = lambda f: struct.pack('<ii', int(round(f * 10000)), 10000)
rat = lambda f: struct.pack('<II', int(round(f * 10000)), 10000)
cm = b''.join(srat(v) for v in (3.2406, -1.5372, -0.4986, -0.9689, 1.8758, 0.0415, 0.0557, -0.2040, 1.0570))
neutral = b''.join(rat(v) for v in (0.5, 1.0, 0.8))
extra = [(271, 2, make), (272, 2, model), (50708, 2, unique), (50721, 10, cm), (50728, 5, neutral)]
entries = [(254, 4, 1, 0), (256, 4, 1, w), (257, 4, 1, h), (258, 3, 1, 16), (259, 3, 1, 1), (262, 3, 1, 32803),
           (273, 4, 1, None), (274, 3, 1, 1), (277, 3, 1, 1), (278, 4, 1, h), (279, 4, 1, len(pixels)),
           (284, 3, 1, 1), (33421, 3, 2, 2 | (2 << 16)), (33422, 1, 4, 0x02010100), (50706, 1, 4, 0x00000401),
           (50717, 4, 1, 65535), (50778, 3, 1, 21)]
sizes = {1: 1, 2: 1, 3: 2, 4: 4, 5: 8, 10: 8}
count = len(entries) + len(extra)
ifd_size = 2 + 12 * count + 4
data_at = 8 + ifd_size
blobs = b''
records = []
for tag, typ, value in extra:
    n = len(value) // sizes[typ]
    records.append((tag, typ, n, data_at + len(blobs)))
    blobs += value + (b'\0' if len(value) % 2 else b'')
pixels_at = data_at + len(blobs)
for tag, typ, n, value in entries:
    records.append((tag, typ, n, pixels_at if value is None else value))
records.sort()
out = bytearray(b'II*\0' + struct.pack('<I', 8) + struct.pack('<H', count))
for tag, typ, n, value in records:
    inline = sizes[typ] * n <= 4 and tag not in (271, 272, 50708, 50721, 50728)
    out += struct.pack('<HHI', tag, typ, n) + (struct.pack('<I', value) if not inline or typ == 4
                                               else struct.pack('<HH', value & 0xFFFF, value >> 16) if typ == 3
                                               else struct.pack('<I', value))
out += struct.pack('<I', 0) + blobs + pixels
open(sys.argv[1], 'wb').write(out)
PY

ours=("$batch" --mode convert --no-log --quiet --overwrite yes --jobs 1 --dest "$work/out")
# Runs "$@" ROUNDS times; prints the median wall and processor seconds.
measure() {
    local walls=() cpus=()
    for _ in $(seq "$rounds"); do
        /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >/dev/null 2>&1
        read -r wall user sys <"$work/time"
        walls+=("$wall")
        cpus+=("$(echo "$user + $sys" | bc)")
    done
    printf '%s %s\n' "$(printf '%s\n' "${walls[@]}" | sort -n | sed -n "$(((rounds + 1) / 2))p")" \
        "$(printf '%s\n' "${cpus[@]}" | sort -n | sed -n "$(((rounds + 1) / 2))p")"
}
row() {
    local name="$1" ours_time="$2" tool_time="$3"
    read -r ow oc <<<"$ours_time"
    read -r tw tc <<<"$tool_time"
    printf '%-12s %8.2f %8.2f %8.2f %8.2f %7.2fx %7.2fx\n' "$name" "$ow" "$oc" "$tw" "$tc" \
        "$(echo "$ow / $tw" | bc -l)" "$(echo "$oc / $tc" | bc -l)"
}
printf '%-12s %8s %8s %8s %8s %8s %8s\n' format "ours s" "cpu s" "tool s" "cpu s" "wall" "cpu"
png=(--set oFormat.ItemIndex=3)
bmp=(--set oFormat.ItemIndex=4)
row "HEIC > PNG" "$(measure "${ours[@]}" "${png[@]}" "$work/heic")" \
    "$(measure heif-convert "$work/heic/photo.heic" "$work/out/tool.png")"
row HEIC "$(measure "${ours[@]}" "${bmp[@]}" "$work/heic")" "$(measure heif-convert "$work/heic/photo.heic" "$work/out/tool.y4m")"
row "camera raw" "$(measure "${ours[@]}" "${bmp[@]}" "$work/raw")" \
    "$(measure dcraw_emu -w -o 1 -Z "$work/out/tool.ppm" "$work/raw/photo.dng")"
