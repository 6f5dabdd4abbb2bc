#!/usr/bin/env bash
# Watermarks 20 generated 24-megapixel JPEGs with one text watermark at
# quality 85, once with velamark-batch and once with ImageMagick (mogrify,
# the same job in one process), both pinned to one core, and prints the
# times, the ratio and the peak memory of each.
#
#   bench/batch.sh [path/to/velamark-batch]
#
# Without an argument a Release build is made in build/rel-batch.
# ImageMagick is only the yardstick here: apt-get install imagemagick.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
batch="${1:-}"
if [[ -z "$batch" ]]; then
    cmake -S "$root" -B "$root/build/rel-batch" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVM_BUILD_BENCH=OFF >/dev/null
    cmake --build "$root/build/rel-batch" --target velamark-batch >/dev/null
    batch="$root/build/rel-batch/bin/velamark-batch"
fi
for tool in convert mogrify /usr/bin/time taskset; do
    command -v "$tool" >/dev/null || { echo "batch.sh: $tool is missing" >&2; exit 2; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/vm" "$work/im"

echo "Generating 20 photos of 6000x4000 ..."
convert -size 1500x1000 plasma:fractal -blur 0x1 -resize '6000x4000!' -quality 92 "$work/base.jpg"
for i in $(seq -w 1 20); do cp "$work/base.jpg" "$work/in/photo$i.jpg"; done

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

measure() { # label, command...
    local label="$1"; shift
    /usr/bin/time -v -o "$work/$label.time" taskset -c 0 "$@" >/dev/null
    local seconds kb
    seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ {n=split($2,p,":"); s=0; for(i=1;i<=n;i++) s=s*60+p[i]; print s}' "$work/$label.time")
    kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/$label.time")
    echo "$seconds $kb"
}

echo "velamark-batch ..."
read -r vm_s vm_kb < <(measure vm "$batch" --settings "$work/settings.xml" --watermarks "$work/marks.xml" \
    --dest "$work/vm" --no-log --quiet --overwrite yes \
    --set oFormat.ItemIndex=1 --set oJPEGQuality.Value=85 "$work/in")
echo "ImageMagick ..."
read -r im_s im_kb < <(MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 measure im mogrify -path "$work/im" \
    -gravity SouthEast -font DejaVu-Sans -pointsize 120 -fill white -annotate +40+40 "$text" \
    -quality 85 "$work"/in/*.jpg)

[[ $(ls "$work/vm" | wc -l) -eq 20 && $(ls "$work/im" | wc -l) -eq 20 ]] || { echo "batch.sh: missing outputs" >&2; exit 1; }
awk -v vs="$vm_s" -v vk="$vm_kb" -v is="$im_s" -v ik="$im_kb" 'BEGIN {
    printf "velamark-batch: %7.2f s  peak %7.1f MB\n", vs, vk / 1024
    printf "ImageMagick:    %7.2f s  peak %7.1f MB\n", is, ik / 1024
    printf "speed ratio (ImageMagick time / velamark time): %.2f\n", is / vs
    printf "memory ratio (velamark peak / ImageMagick peak): %.2f\n", vk / ik
}'
