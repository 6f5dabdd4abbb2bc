#!/usr/bin/env bash
# Our WebP, AVIF and JPEG XL encoders against the libraries' own tools on one
# photo (read, encoded, written), at the program's default settings:
#   WebP      quality 80                 cwebp -q 80 -mt (its threads)
#   AVIF      quality 60, speed 6        avifenc -s 6 with libheif's mapping of quality
#                                        60 (cq-level 25 of 0..63), 4:2:0, tune ssim, all cores
#   JPEG XL   quality 90, effort 7       cjxl -q 90 -e 7, all cores
# Each is run ROUNDS times (default 3); the table shows the median wall time
# of ours with the photo read from PNG, of our encoder alone, of theirs, and
# the ratios ours over theirs.
#
#   bench/webformats.sh [path/to/webformats_bench] [photo]
#
# Without a photo, ../shared/corpus/x2-exiv2-bug2565.jpg (4032 x 3024). Without
# a program, a Release build of the benchmark is made in build/release. Needs
# ImageMagick (convert), webp, libavif-bin and libjxl-tools.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench="${1:-}"
photo="${2:-$root/../shared/corpus/x2-exiv2-bug2565.jpg}"
rounds="${ROUNDS:-3}"
if [[ -z "$bench" ]]; then
    cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVM_BUILD_BENCH=ON >/dev/null
    nice -n 10 cmake --build "$root/build/release" -j2 --target webformats_bench >/dev/null
    bench="$root/build/release/bench/webformats_bench"
fi
for tool in convert cwebp avifenc cjxl; do
    command -v "$tool" >/dev/null || { echo "webformats.sh: $tool is missing" >&2; exit 2; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
png="$work/photo.png"
ppm="$work/photo.ppm"
convert "$photo" -auto-orient "$png"
# cwebp and cjxl read PPM faster than PNG (cjxl's PNG reader is slow, and wraps the PNG's
# metadata in a container): they get their quickest input, ours reads the PNG.
convert "$png" "$ppm"
echo "Photo: $(basename "$photo") as PNG, $(identify -format '%w x %h' "$png")"
threads="$(nproc)"

# The median of the wall times (seconds) of ROUNDS runs of a command.
median_of() {
    local times=()
    for _ in $(seq "$rounds"); do
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s.%N)
        times+=("$(echo "$end - $start" | bc -l)")
    done
    printf '%s\n' "${times[@]}" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}

# CSV rows like "BM_Encode/webp/iterations:1/real_time_median",...,real_time,... in milliseconds.
ours=$(VM_BENCH_PNG="$png" "$bench" --benchmark_repetitions="$rounds" --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null |
    awk -F, '/_median"/ { split($1, name, "/"); sub(/"/, "", name[1]); print name[1], name[2], $3 / 1000 }')
ours_of() { echo "$ours" | awk -v b="$1" -v f="$2" '$1 == b && $2 == f { print $3 }'; }

webp=$(median_of cwebp -q 80 -mt "$ppm" -o "$work/theirs.webp")
avif=$(median_of avifenc -j "$threads" -s 6 --min 0 --max 63 -a end-usage=q -a cq-level=25 -a tune=ssim -y 420 \
    "$png" "$work/theirs.avif")
jxl=$(median_of cjxl -q 90 -e 7 --num_threads="$threads" "$ppm" "$work/theirs.jxl")

# "ours" reads the PNG as the tools read their input; "encoder" is our encoder alone.
printf '%-6s %10s %10s %10s %8s %8s\n' format "ours (s)" "encoder" "theirs" ratio "enc/th"
for row in "webp $webp" "avif $avif" "jxl $jxl"; do
    set -- $row
    mine=$(ours_of BM_Encode "$1")
    encoder=$(ours_of BM_EncodeOnly "$1")
    printf '%-6s %10.3f %10.3f %10.3f %8.2f %8.2f\n' "$1" "$mine" "$encoder" "$2" "$(echo "$mine / $2" | bc -l)" \
        "$(echo "$encoder / $2" | bc -l)"
done
