#!/usr/bin/env bash
# The batch command on many small photos, where the cost per file (start,
# scan, setup, the safe save) weighs more than the pixels:
#   list          start and scan the folder, one photo saved
#   list+filter   the same with the landscape filter, which reads every header
#   convert       every photo saved again as a JPEG at quality 85
#   watermark     the same with one text watermark
#   IM convert    ImageMagick's mogrify doing what convert does
#   IM watermark  mogrify with a text of the same size in the same corner
# Each is run ROUNDS times (default 3) into a fresh folder after a sync; the
# table shows medians: wall and processor (user + system) milliseconds per
# photo and the peak memory. On a machine shared with other work the
# processor time says more than the wall time.
#
#   bench/smallfiles.sh [path/to/velamark-batch]
#
# PHOTOS (default 10000) photos of 320 x 240 are made from four pictures
# (two carrying EXIF). Without a program, a Release build is made in
# build/rel. JOBS sets --jobs (default: one per core). Needs ImageMagick.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
batch="${1:-}"
rounds="${ROUNDS:-3}"
count="${PHOTOS:-10000}"
if [[ -z "$batch" ]]; then
    cmake -S "$root" -B "$root/build/rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVM_BUILD_BENCH=OFF >/dev/null
    cmake --build "$root/build/rel" --target velamark-batch >/dev/null
    batch="$root/build/rel/bin/velamark-batch"
fi
for tool in convert mogrify /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "smallfiles.sh: $tool is missing" >&2; exit 2; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
photos="$work/in"
mkdir -p "$photos"
echo "Making $count photos of 320x240 ..."
for k in 0 1 2 3; do
    convert -size 320x240 plasma:fractal -quality 90 "$work/base$k.jpg"
done
if command -v exiftool >/dev/null; then
    exiftool -q -overwrite_original -Make=Velamark -Model=Bench -DateTimeOriginal="2024:01:02 03:04:05" \
        "$work/base0.jpg" "$work/base1.jpg"
fi
for i in $(seq 1 "$count"); do cp "$work/base$((i % 4)).jpg" "$photos/p$(printf %05d "$i").jpg"; done

cat >"$work/marks.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<wmk.xml version="1">
  <Watermark0 Kind="1">
    <FormatString>(c) Velamark 2026</FormatString>
    <Position>9</Position>
    <Opacity>100</Opacity>
    <MarginX>10</MarginX>
    <MarginY>10</MarginY>
    <Font>
      <Name>DejaVu Sans</Name>
      <Size>14</Size>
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
ours=("$batch" --settings "$work/settings.xml" --format jpeg --quality 85 --no-log --quiet --overwrite yes)
[[ -n "${JOBS:-}" ]] && ours+=(--jobs "$JOBS")

wall() { awk -F': ' '/Elapsed \(wall clock\)/ {n=split($2,p,":"); s=0; for(i=1;i<=n;i++) s=s*60+p[i]; print s}' "$1"; }
peak() { awk -F': ' '/Maximum resident set size/ {print $2}' "$1"; }
cpu() { awk -F': ' '/(User|System) time \(seconds\)/ {s += $2} END {print s + 0}' "$1"; }
median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

run_case() { # label, files the case writes, command...
    local label="$1" expected="$2" r secs=() kb=() cpus=()
    shift 2
    for r in $(seq 1 "$rounds"); do
        rm -rf "$work/out"
        mkdir -p "$work/out"
        # What the last round wrote reaches the disk before this one is timed.
        sync
        /usr/bin/time -v -o "$work/time" "$@" >/dev/null 2>&1
        local written
        written=$(find "$work/out" -type f | wc -l)
        [[ $written -eq $expected ]] || { echo "smallfiles.sh: $label wrote $written of $expected" >&2; exit 1; }
        secs+=("$(wall "$work/time")")
        kb+=("$(peak "$work/time")")
        cpus+=("$(cpu "$work/time")")
    done
    local s c
    s=$(printf '%s\n' "${secs[@]}" | median)
    c=$(printf '%s\n' "${cpus[@]}" | median)
    awk -v l="$label" -v s="$s" -v c="$c" -v n="$count" -v kb="$(printf '%s\n' "${kb[@]}" | median)" \
        'BEGIN {printf "%-14s %8.2f %8.2f %12.3f %12.3f %9.1f\n", l, s, c, s * 1000 / n, c * 1000 / n, kb / 1024}' \
        >>"$work/results"
}

echo "$count photos, $rounds rounds each, $(nproc) cores"
# --shard 0/N with N beyond the count saves only the first photo: the run is the start and the scan.
run_case list 1 "${ours[@]}" --mode convert --shard "0/$((count + 1))" --dest "$work/out" "$photos"
run_case list+filter 1 "${ours[@]}" --mode convert --landscape --shard "0/$((count + 1))" --dest "$work/out" "$photos"
run_case convert "$count" "${ours[@]}" --mode convert --dest "$work/out" "$photos"
run_case watermark "$count" "${ours[@]}" --watermarks "$work/marks.xml" --dest "$work/out" "$photos"
run_case "IM convert" "$count" mogrify -path "$work/out" -quality 85 "$photos"/*.jpg
run_case "IM watermark" "$count" mogrify -path "$work/out" -gravity SouthEast -font DejaVu-Sans -pointsize 14 \
    -fill white -annotate +10+10 "(c) Velamark 2026" -quality 85 "$photos"/*.jpg

echo "medians of $rounds; cpu = user + system"
printf '%-14s %8s %8s %12s %12s %9s\n' "run" "wall s" "cpu s" "wall ms/ph" "cpu ms/ph" "peak MB"
cat "$work/results"
