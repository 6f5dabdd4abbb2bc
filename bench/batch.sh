#!/usr/bin/env bash
# The batch on 24-megapixel JPEGs with one text watermark at quality 85, side
# by side with the codec's own floor and with ImageMagick:
#   floor        djpeg | cjpeg, one core
#   one core     velamark-batch --jobs 1 pinned to one core
#   all cores    velamark-batch with its default of one worker per core
#   shards       one velamark-batch --jobs 1 --shard K/N per core, run together
#   keep blocks  velamark-batch --keep-jpeg-quality, one core
#   ImageMagick  mogrify as a user runs it (its own threads, all cores)
# Each is run ROUNDS times (default 3); the table shows the median wall time
# per photo, the throughput against the one-core run and the peak memory (for
# the shards, the sum of their peaks: they run at the same time).
#
#   bench/batch.sh [path/to/velamark-batch] [folder of JPEGs]
#
# Without a folder, PHOTOS (default 12) photos of 6000 x 4000 are generated.
# Without a program, a Release build is made in build/rel-batch. Needs
# ImageMagick and libjpeg-turbo-progs (djpeg, cjpeg).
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
for tool in convert mogrify djpeg cjpeg /usr/bin/time taskset; do
    command -v "$tool" >/dev/null || { echo "batch.sh: $tool is missing" >&2; exit 2; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cores="$(nproc)"

if [[ -z "$photos" ]]; then
    photos="$work/in"
    mkdir -p "$photos"
    count="${PHOTOS:-12}"
    echo "Generating $count photos of 6000x4000 ..."
    convert -size 1500x1000 plasma:fractal -blur 0x1 -resize '6000x4000!' -quality 92 "$work/base.jpg"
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
export -f floor_run
export photos work

run_case() { # label, kind
    local label="$1" kind="$2" r k secs=() kb=() cpus=()
    for r in $(seq 1 "$rounds"); do
        rm -rf "$work/out"; mkdir -p "$work/out"
        case "$kind" in
        floor) timed "$label.$r" taskset -c 0 bash -c floor_run ;;
        one) timed "$label.$r" taskset -c 0 "${ours[@]}" --jobs 1 --dest "$work/out" "$photos" ;;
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
    echo "$label $(printf '%s\n' "${secs[@]}" | median) $(printf '%s\n' "${kb[@]}" | median) $(printf '%s\n' "${cpus[@]}" | median)" >>"$work/results"
}

echo "$count photos, $rounds rounds each, $cores cores"
for c in "floor floor" "one-core one" "all-cores all" "shards shards" "keep-blocks keep" "ImageMagick magick"; do
    set -- $c
    echo "  $1 ..."
    run_case "$1" "$2"
done

awk -v n="$count" '
{ label[NR] = $1; s[$1] = $2; kb[$1] = $3; c[$1] = $4 }
END {
    printf "%-12s %10s %12s %14s %10s %14s\n", "run", "s/photo", "photos/s", "vs one core", "peak MB", "cpu s/photo"
    for (i = 1; i <= NR; i++) {
        l = label[i]
        printf "%-12s %10.3f %12.2f %14.2f %10.1f %14.3f\n", l, s[l] / n, n / s[l], s["one-core"] / s[l], kb[l] / 1024, c[l] / n
    }
    printf "\none core / floor:              %.2f  (aim: at most 1.3)\n", s["one-core"] / s["floor"]
    printf "all cores / one core:          %.2f  (aim: at least 1.8 on 2 cores)\n", s["one-core"] / s["all-cores"]
    printf "shards / one core:             %.2f\n", s["one-core"] / s["shards"]
    printf "all cores / ImageMagick:       %.2f  (aim: at least 4)\n", s["ImageMagick"] / s["all-cores"]
    printf "peak all cores / ImageMagick:  %.2f  (aim: at most 0.5)\n", kb["all-cores"] / kb["ImageMagick"]
    printf "keep blocks / one core:        %.2f  (aim: at least 3)\n", s["one-core"] / s["keep-blocks"]
}' "$work/results"
