#!/usr/bin/env bash
# The TIFF paths too large for the test run:
#  1. a 4-page 15000 x 15000 RGB TIFF converted onto itself (4 x 900 MB of
#     RGBA output pages, past the 4 GB a classic TIFF addresses): it must come
#     out as a BigTIFF of 4 pages that libtiff reads, with "Succeeded";
#  2. a TIFF of 300 pages of 4000 x 4000 (4.8 gigapixels in all): refused at
#     once with the frame limit named, the source left as it was.
# Prints the time and peak memory of each run. Needs about 12 GB of disk.
#
#   bench/largetiff.sh [path/to/velamark-batch]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
batch="${1:-}"
if [[ -z "$batch" ]]; then
    cmake -S "$root" -B "$root/build/rel-batch" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVM_BUILD_BENCH=OFF >/dev/null
    cmake --build "$root/build/rel-batch" --target velamark-batch >/dev/null
    batch="$root/build/rel-batch/bin/velamark-batch"
fi
for tool in convert tiffcp tiffinfo /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "largetiff.sh: $tool is missing" >&2; exit 2; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
settings="$work/settings.xml"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<General/>\n' >"$settings"
run() {
    QT_QPA_PLATFORM=offscreen /usr/bin/time -f "  %e s, peak %M kB" \
        "$batch" --settings "$settings" --no-log --mode convert --overwrite yes --dest "$1" "$1" || true
}

echo "1. Four pages of 15000 x 15000 onto themselves ..."
mkdir -p "$work/big"
convert -size 15000x15000 xc:'#3366aa' -depth 8 -define tiff:rows-per-strip=64 "$work/page.tif"
tiffcp "$work/page.tif" "$work/page.tif" "$work/page.tif" "$work/page.tif" "$work/big/four.tif"
rm "$work/page.tif"
run "$work/big"
pages=$(tiffinfo "$work/big/four.tif" 2>/dev/null | grep -c "TIFF Directory" || true)
magic=$(head -c 4 "$work/big/four.tif" | od -An -c | tr -d ' ')
echo "  pages: $pages (4 expected), signature: $magic (II+\\0 is BigTIFF)"
rm -rf "$work/big"

echo "2. Three hundred pages of 4000 x 4000 ..."
mkdir -p "$work/many"
convert -size 4000x4000 xc:gray -depth 8 -compress lzw "$work/page.tif"
args=(); for _ in $(seq 300); do args+=("$work/page.tif"); done
tiffcp "${args[@]}" "$work/many/many.tif"
before=$(md5sum <"$work/many/many.tif")
run "$work/many"
after=$(md5sum <"$work/many/many.tif")
[[ "$before" == "$after" ]] && echo "  source unchanged" || echo "  SOURCE CHANGED"
