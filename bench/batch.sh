#!/usr/bin/env bash
# The batch on large JPEGs with one text watermark at quality 85, side by side
# with the codec's own floors and with the peers, in one run:
#   floor          djpeg | cjpeg, one core
#   one-core       velamark-batch --jobs 1 pinned to one core
#   two-workers    velamark-batch --jobs 2 (peak memory with two workers)
#   eight-workers  velamark-batch --jobs 8 (memory must not grow per worker)
#   all-cores      velamark-batch with its default of one worker per core
#   shards         one velamark-batch --jobs 1 --shard K/N per core, run together
#   jpegtran       jpegtran -copy all, one core: the floor of keeping the blocks
#   keep-blocks    velamark-batch --keep-jpeg-quality, one core
#   libvips        vips composite2 of the same mark per photo, its own threads
#   ImageMagick    mogrify as a user runs it (its own threads, all cores)
#   floor-half     djpeg -scale 1/2 | cjpeg, one core: the floor of an export
#                  at a long edge of EXPORT (default 2048) pixels
#   export         velamark-batch --jobs 1 at that long edge, high-quality bicubic
#   vips-export    vipsthumbnail at that long edge, one core
# Each is run ROUNDS times (default 3); the table shows the median wall time
# per photo, the throughput against the one-core run, the peak memory (for
# the shards, the sum of their peaks: they run at the same time) and the
# processor seconds per photo. CASES="floor one-core ..." runs only those.
#
#   bench/batch.sh [path/to/velamark-batch] [folder of JPEGs]
#
# Without a folder, PHOTOS (default 6) photos of SIZE (default 6000x4000)
# are generated. Without a program, a Release build is made in
# build/rel-batch. Needs ImageMagick, libjpeg-turbo-progs (djpeg, cjpeg,
# jpegtran) and libvips-tools.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
batch="${1:-}"
photos="${2:-}"
rounds="${ROUNDS:-3}"
if [[ -z "$batch" ]]; then
    cmake -S "$root" -B "$root/build/rel-batch" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVM_BUILD_BENCH=OFF >/dev/null
    cmake --build "$root/build/rel-batch" --target velamark-batch >/dev/null
    batch="$root/build/rel-batch/bin/velamark-batch"
fi
for tool in convert mogrify djpeg cjpeg jpegtran vips vipsthumbnail /usr/bin/time taskset; do
    command -v "$tool" >/dev/null || { echo "batch.sh: $tool is missing" >&2; exit 2; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cores="$(nproc)"
export="${EXPORT:-2048}"

if [[ -z "$photos" ]]; then
    photos="$work/in"
    mkdir -p "$photos"
    count="${PHOTOS:-6}"
    size="${SIZE:-6000x4000}"
    echo "Generating $count photos of $size ..."
    # Through cjpeg, as a camera writes them: the standard Huffman tables,
    # one sequential scan (ImageMagick would optimise the tables).
    convert -size 1500x1000 plasma:fractal -blur 0x1 -resize "$size!" ppm:- | cjpeg -quality 92 >"$work/base.jpg"
    for i in $(seq -w 1 "$count"); do cp "$work/base.jpg" "$photos/photo$i.jpg"; done
fi
count=$(ls "$photos"/*.jpg | wc -l)

text="(c) Velamark 2026"
cat >"$work/marks.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<wmk.xml version="1">
  <Watermark0 Kind="1">
    <FormatString>$text</FormatString>
    <Position>9</Position>
    <Opacity>100</Opacity>
    <MarginX>40</MarginX>
    <MarginY>40</MarginY>
    <Font>
      <Name>DejaVu Sans</Name>
      <Size>120</Size>
      <FontColor><Style>1</Style><Color1>4294967295</Color1><Opacity>100</Opacity></FontColor>
      <OutlineWidth>0</OutlineWidth>
      <OutlineColor><Style>0</Style><Opacity>0</Opacity></OutlineColor>
    </Font>
    <Fill><FillColor><Style>0</Style><Opacity>0</Opacity></FillColor></Fill>
    <Border><BorderSize>0</BorderSize><BorderColor><Style>0</Style><Opacity>0</Opacity></BorderColor></Border>
  </Watermark0>
</wmk.xml>
XML
printf '<?xml version="1.0" encoding="UTF-8"?>\n<General/>\n' >"$work/settings.xml"
ours=("$batch" --settings "$work/settings.xml" --watermarks "$work/marks.xml" --no-log --quiet --overwrite yes
      --set oFormat.ItemIndex=1 --set oJPEGQuality.Value=85)

# Runs "$@" under /usr/bin/time into $work/$1.N.time; prints nothing.
timed() {
    local name="$1"; shift
    /usr/bin/time -v -o "$work/$name.time" "$@" >/dev/null 2>&1
}
wall() { awk -F': ' '/Elapsed \(wall clock\)/ {n=split($2,p,":"); s=0; for(i=1;i<=n;i++) s=s*60+p[i]; print s}' "$1"; }
peak() { awk -F': ' '/Maximum resident set size/ {print $2}' "$1"; }
# Processor seconds (user + system): on a machine shared with other work the wall time says less.
cpu() { awk -F': ' '/(User|System) time \(seconds\)/ {s += $2} END {print s + 0}' "$@"; }
median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

floor_run() {
    for f in "$photos"/*.jpg; do djpeg "$f" | cjpeg -quality 85 >"$work/out/$(basename "$f")"; done
}
floor_half_run() {
    for f in "$photos"/*.jpg; do djpeg -scale 1/2 "$f" | cjpeg -quality 85 >"$work/out/$(basename "$f")"; done
}
jpegtran_run() {
    for f in "$photos"/*.jpg; do jpegtran -copy all -outfile "$work/out/$(basename "$f")" "$f"; done
}
# The mark as libvips composites it: the same text, made once as a picture.
convert -background none -fill white -font DejaVu-Sans -pointsize 120 label:"$text" "$work/mark.png"
vips_run() {
    local f w h mw mh
    read -r mw mh < <(vipsheader -f width "$work/mark.png"; vipsheader -f height "$work/mark.png")
    for f in "$photos"/*.jpg; do
        w=$(vipsheader -f width "$f"); h=$(vipsheader -f height "$f")
        vips composite2 "$f" "$work/mark.png" "$work/out/$(basename "$f")[Q=85]" over \
            --x $((w - mw - 40)) --y $((h - mh - 40))
    done
}
vips_export_run() {
    VIPS_CONCURRENCY=1 vipsthumbnail --size "$export" -o "$work/out/%s.jpg[Q=85]" "$photos"/*.jpg
}
export -f floor_run floor_half_run jpegtran_run vips_run vips_export_run
export photos work export

run_case() { # label, kind
    local label="$1" kind="$2" r k secs=() kb=() cpus=()
    for r in $(seq 1 "$rounds"); do
        rm -rf "$work/out"; mkdir -p "$work/out"
        case "$kind" in
        floor) timed "$label.$r" taskset -c 0 bash -c floor_run ;;
        floor-half) timed "$label.$r" taskset -c 0 bash -c floor_half_run ;;
        jpegtran) timed "$label.$r" taskset -c 0 bash -c jpegtran_run ;;
        one) timed "$label.$r" taskset -c 0 "${ours[@]}" --jobs 1 --dest "$work/out" "$photos" ;;
        jobs2) timed "$label.$r" "${ours[@]}" --jobs 2 --dest "$work/out" "$photos" ;;
        jobs8) timed "$label.$r" "${ours[@]}" --jobs 8 --dest "$work/out" "$photos" ;;
        export) timed "$label.$r" taskset -c 0 "${ours[@]}" --jobs 1 --set "_oImageSize.Text=${export}x$export" \
                    --set outInterpolation.ItemIndex=6 --dest "$work/out" "$photos" ;;
        vips) timed "$label.$r" bash -c vips_run ;;
        vips-export) timed "$label.$r" taskset -c 0 bash -c vips_export_run ;;
        keep) timed "$label.$r" taskset -c 0 "${ours[@]}" --jobs 1 --keep-jpeg-quality --dest "$work/out" "$photos" ;;
        all) timed "$label.$r" "${ours[@]}" --dest "$work/out" "$photos" ;;
        shards)
            local start end pids=()
            start=$(date +%s.%N)
            for k in $(seq 0 $((cores - 1))); do
                timed "$label.$r.$k" "${ours[@]}" --jobs 1 --shard "$k/$cores" --dest "$work/out" "$photos" &
                pids+=($!)
            done
            wait "${pids[@]}"
            end=$(date +%s.%N)
            awk -v s="$start" -v e="$end" 'BEGIN {printf "\tElapsed (wall clock) time (h:mm:ss or m:ss): %f\n", e - s}' \
                >"$work/$label.$r.time"
            cat "$work/$label.$r".*.time | awk -F': ' '/Maximum resident set size/ {s += $2} END {print "\tMaximum resident set size (kbytes): " s}' \
                >>"$work/$label.$r.time"
            echo "	User time (seconds): $(cpu "$work/$label.$r".*.time)" >>"$work/$label.$r.time"
            ;;
        magick) timed "$label.$r" mogrify -path "$work/out" -gravity SouthEast -font DejaVu-Sans -pointsize 120 \
                    -fill white -annotate +40+40 "$text" -quality 85 "$photos"/*.jpg ;;
        esac
        [[ $(ls "$work/out" | wc -l) -eq $count ]] || { echo "batch.sh: $label wrote $(ls "$work/out" | wc -l) of $count" >&2; exit 1; }
        secs+=("$(wall "$work/$label.$r.time")")
        kb+=("$(peak "$work/$label.$r.time")")
        cpus+=("$(cpu "$work/$label.$r.time")")
    done
    echo "$label $(printf '%s\n' "${secs[@]}" | median) $(printf '%s\n' "${kb[@]}" | median) $(printf '%s\n' "${cpus[@]}" | median)" \
        "$(cat "$work/out"/* | wc -c)" >>"$work/results"
}

echo "$count photos, $rounds rounds each, $cores cores"
all_cases="floor:floor one-core:one two-workers:jobs2 eight-workers:jobs8 all-cores:all shards:shards
    jpegtran:jpegtran keep-blocks:keep libvips:vips ImageMagick:magick floor-half:floor-half export:export
    vips-export:vips-export"
for c in $all_cases; do
    set -- ${c/:/ }
    [[ -z "${CASES:-}" || " $CASES " == *" $1 "* ]] || continue
    echo "  $1 ..."
    run_case "$1" "$2"
done

awk -v n="$count" -v source_bytes="$(cat "$photos"/*.jpg | wc -c)" '
function ratio(a, b, what, aim) {
    if ((a in s) && (b in s)) printf "%-32s %6.2f  (aim: %s)\n", what, (what ~ /peak/ ? kb[a] / kb[b] : c[a] / c[b]), aim
}
{ label[NR] = $1; s[$1] = $2; kb[$1] = $3; c[$1] = $4; bytes[$1] = $5 }
END {
    printf "%-14s %10s %12s %12s %10s %14s\n", "run", "s/photo", "photos/s", "vs one core", "peak MB", "cpu s/photo"
    for (i = 1; i <= NR; i++) {
        l = label[i]
        printf "%-14s %10.3f %12.2f %12.2f %10.1f %14.3f\n", l, s[l] / n, n / s[l],
            ("one-core" in s) ? s["one-core"] / s[l] : 0, kb[l] / 1024, c[l] / n
    }
    print ""
    ratio("one-core", "floor", "cpu one core / floor:", "at most 1.2")
    if (("one-core" in s) && ("all-cores" in s))
        printf "%-32s %6.2f  (aim: at least 1.9 on 2 cores)\n", "all cores / one core (wall):", s["one-core"] / s["all-cores"]
    if (("libvips" in s) && ("all-cores" in s))
        printf "%-32s %6.2f\n", "libvips / all cores (wall):", s["libvips"] / s["all-cores"]
    if (("ImageMagick" in s) && ("all-cores" in s))
        printf "%-32s %6.2f\n", "ImageMagick / all cores (wall):", s["ImageMagick"] / s["all-cores"]
    ratio("eight-workers", "two-workers", "peak eight / two workers:", "at most 2")
    ratio("two-workers", "libvips", "peak two workers / libvips:", "memory of a streaming library")
    ratio("keep-blocks", "jpegtran", "cpu keep blocks / jpegtran:", "")
    ratio("keep-blocks", "one-core", "cpu keep blocks / one core:", "at most 0.33")
    if ("keep-blocks" in s)
        printf "%-32s %6.3f  (aim: within 1%%)\n", "keep blocks size / sources:", bytes["keep-blocks"] / source_bytes
    ratio("export", "floor-half", "cpu export / floor-half:", "at most 1.3")
    ratio("export", "vips-export", "cpu export / vipsthumbnail:", "")
}' "$work/results"
