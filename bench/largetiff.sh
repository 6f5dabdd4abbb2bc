#!/usr/bin/env bash
# The TIFF paths too large for the test run:
#  1. a 4-page 15000 x 15000 RGB TIFF converted onto itself (4 x 900 MB of
#     RGBA output pages, past the 4 GB a classic TIFF addresses): it must come
#     out as a BigTIFF of 4 pages that libtiff reads, with "Succeeded";
#  2. a TIFF of 300 pages of 4000 x 4000 (4.8 gigapixels in all): refused at
#     once with the frame limit named, the source left as it was.
# Prints the time and peak memory of each run. Needs about 4 GB of disk.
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
for tool in cc pkg-config md5sum tiffinfo /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "largetiff.sh: $tool is missing" >&2; exit 2; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# ImageMagick's resource policy refuses pages this large; libtiff writes them.
cc -O2 "$root/bench/tiffpages.c" -o "$work/tiffpages" $(pkg-config --cflags --libs libtiff-4)
settings="$work/settings.xml"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<General/>\n' >"$settings"
run() {
    QT_QPA_PLATFORM=offscreen /usr/bin/time -f "  %e s, peak %M kB" \
        "$batch" --settings "$settings" --no-log --mode convert --overwrite yes --dest "$1" "$1" || true
}

echo "1. Four pages of 15000 x 15000 onto themselves ..."
mkdir -p "$work/big"
"$work/tiffpages" "$work/big/four.tif" 15000 4
run "$work/big"
pages=$(tiffinfo "$work/big/four.tif" 2>/dev/null | grep -c "TIFF Directory" || true)
magic=$(head -c 4 "$work/big/four.tif" | od -An -c | tr -d ' ')
echo "  pages: $pages (4 expected), signature: $magic (II+\\0 is BigTIFF)"
rm -rf "$work/big"

echo "2. Three hundred pages of 4000 x 4000 ..."
mkdir -p "$work/many"
"$work/tiffpages" "$work/many/many.tif" 4000 300
before=$(md5sum <"$work/many/many.tif")
run "$work/many"
after=$(md5sum <"$work/many/many.tif")
[[ "$before" == "$after" ]] && echo "  source unchanged" || echo "  SOURCE CHANGED"
