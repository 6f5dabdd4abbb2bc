#!/bin/sh
# Makes the pictures of the how-to pages (docs/howtos/images) with the batch
# command, from small photos drawn here with ImageMagick, EXIF values written
# with exiv2, and the watermark files of docs/howtos/examples.
#
#   tools/make-doc-pictures.sh [path/to/velamark-batch]
#
# Needs: a built velamark-batch (default build/release/bin/velamark-batch),
# ImageMagick's convert, exiv2 and base64. The picture-watermark files
# (logo-*.xml, web-ready.xml) are written again from logo.svg and logo.png.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BATCH=${1:-$ROOT/build/release/bin/velamark-batch}
EXAMPLES=$ROOT/docs/howtos/examples
IMAGES=$ROOT/docs/howtos/images
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

for tool in convert exiv2 base64; do
    command -v "$tool" >/dev/null || { echo "make-doc-pictures: $tool is missing" >&2; exit 2; }
done
[ -x "$BATCH" ] || { echo "make-doc-pictures: no batch command at $BATCH" >&2; exit 2; }
mkdir -p "$IMAGES"

# ---- photos ----------------------------------------------------------------

# An evening landscape, 800 x 533, with the EXIF values the macro page quotes.
landscape() {
    convert -size 800x533 gradient:'#2f6fb0-#f7c98b' \
        -fill '#fff3c4' -draw 'circle 590,200 590,236' \
        -fill '#7d8fa8' -draw 'polygon 0,360 90,300 170,330 260,270 360,320 450,285 540,330 640,290 720,320 800,300 800,533 0,533' \
        -fill '#4f7a46' -draw 'polygon 0,400 140,360 280,390 420,350 560,385 700,355 800,375 800,533 0,533' \
        -fill '#2c4f2e' -draw 'polygon 0,460 160,430 330,455 520,420 680,450 800,435 800,533 0,533' \
        -seed 7 -attenuate 0.15 +noise Gaussian -quality 90 "$1"
    exif "$1" '2025:07:14 18:42:10'
}

# A lighthouse at dusk, portrait 533 x 800.
lighthouse() {
    convert -size 533x800 gradient:'#23395d-#e9a86a' \
        -fill '#1d4e6e' -draw 'rectangle 0,560 533,800' \
        -fill '#3a3a3a' -draw 'polygon 180,560 420,560 470,800 130,800' \
        -fill '#f2f2f2' -draw 'polygon 250,260 330,260 350,560 230,560' \
        -fill '#c0392b' -draw 'polygon 244,340 336,340 341,400 239,400' \
        -fill '#c0392b' -draw 'polygon 236,460 344,460 348,520 232,520' \
        -fill '#333333' -draw 'rectangle 240,220 340,260' \
        -fill '#ffe9a0' -draw 'rectangle 258,228 322,256' \
        -seed 7 -attenuate 0.15 +noise Gaussian -quality 90 "$1"
    exif "$1" '2025:07:14 20:05:00'
}

# A harbour in the morning, square 600 x 600.
harbour() {
    convert -size 600x600 gradient:'#9cc9e8-#f4efe2' \
        -fill '#2e6f95' -draw 'rectangle 0,380 600,600' \
        -fill '#8b5a2b' -draw 'polygon 170,430 430,430 390,480 210,480' \
        -fill '#f8f8f8' -draw 'polygon 300,220 300,420 400,420' \
        -fill '#e8e8e8' -draw 'polygon 290,250 290,420 210,420' \
        -fill '#5b4636' -draw 'rectangle 296,210 300,430' \
        -seed 7 -attenuate 0.15 +noise Gaussian -quality 90 "$1"
    exif "$1" '2025:07:15 09:12:30'
}

exif() {
    exiv2 -M"set Exif.Image.Make ACME" \
          -M"set Exif.Image.Model Trailblazer 24" \
          -M"set Exif.Image.Copyright Jane Doe" \
          -M"set Exif.Image.ImageDescription Evening over the hills" \
          -M"set Exif.Photo.DateTimeOriginal $2" \
          -M"set Exif.Photo.ExposureTime 1/250" \
          -M"set Exif.Photo.FNumber 8/1" \
          -M"set Exif.Photo.ISOSpeedRatings 200" \
          -M"set Exif.Photo.FocalLength 35/1" \
          -M"set Exif.Photo.ExposureBiasValue -1/3" \
          -M"set Exif.Photo.MeteringMode 5" \
          -M"set Exif.Photo.Flash 16" \
          "$1"
}

# A dark frame with a thin gold line and a transparent middle, 800 x 533.
frame() {
    convert -size 800x533 xc:'#2b2118' \
        -fill '#c9a44c' -draw 'rectangle 30,30 769,502' \
        \( -size 734x467 xc:none \) -geometry +33+33 -compose Copy -composite \
        "$1"
}

# ---- watermark files holding a picture --------------------------------------

# picture_xml PICTURE OUT POSITION RELATIVE-SIZE OPACITY TILE [EXTRA-TEXT-WATERMARK-FILE]
picture_xml() {
    size=$(wc -c <"$1" | tr -d ' ')
    auto=True
    [ "$6" = True ] && auto=False
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n'
        printf '<wmk.xml version="1" Selected="0">\n'
        printf '  <Watermark0 Kind="2">\n'
        printf '    <Position>%s</Position>\n' "$3"
        printf '    <MarginIsRelative>True</MarginIsRelative>\n'
        printf '    <RelativeMarginX>3</RelativeMarginX>\n'
        printf '    <RelativeMarginY>4</RelativeMarginY>\n'
        printf '    <RelativeSize>%s</RelativeSize>\n' "$4"
        printf '    <AutoWidth>%s</AutoWidth>\n' "$auto"
        printf '    <AutoHeight>%s</AutoHeight>\n' "$auto"
        printf '    <Tile>%s</Tile>\n' "$6"
        printf '    <Opacity>%s</Opacity>\n' "$5"
        printf '    <ShadowStyle>0</ShadowStyle>\n'
        printf '    <Fill>\n      <FillColor>\n        <Style>0</Style>\n        <Opacity>0</Opacity>\n      </FillColor>\n    </Fill>\n'
        printf '    <Border>\n      <BorderSize>0</BorderSize>\n    </Border>\n'
        printf '    <Picture DataSize="%s">\n      <Data>\n' "$size"
        base64 -w 76 "$1" | sed 's/^/      /'
        printf '      </Data>\n    </Picture>\n'
        printf '  </Watermark0>\n'
        if [ $# -ge 7 ]; then
            # The second watermark: the text watermark of another file, renumbered.
            sed -n '/<Watermark0 Kind="1">/,/<\/Watermark0>/p' "$7" | sed 's/Watermark0/Watermark1/'
        fi
        printf '</wmk.xml>\n'
    } >"$2"
}

picture_xml "$EXAMPLES/logo.svg" "$EXAMPLES/logo-corner.xml" 3 22 80 False
picture_xml "$EXAMPLES/logo.png" "$EXAMPLES/logo-tiled.xml" 0 100 25 True
picture_xml "$EXAMPLES/logo.svg" "$EXAMPLES/web-ready.xml" 1 18 80 False "$EXAMPLES/first-watermark.xml"

# ---- runs of the batch command ----------------------------------------------

printf '<?xml version="1.0" encoding="UTF-8"?>\n<General>\n</General>\n' >"$WORK/settings.xml"

# stamp NAME WATERMARKS SOURCE-FOLDER [--set ...]: one run, JPEG quality 80.
stamp() {
    name=$1 watermarks=$2 source=$3
    shift 3
    mode=watermark
    [ "$watermarks" = none ] && mode=convert
    # The watermark file is copied: a run must never write back into the examples.
    cp "$EXAMPLES/$watermarks" "$WORK/watermarks.xml" 2>/dev/null || true
    "$BATCH" --quiet --no-log --mode "$mode" --settings "$WORK/settings.xml" \
        --watermarks "$WORK/watermarks.xml" --dest "$WORK/out/$name" --overwrite yes --recursive \
        --set oFormat.ItemIndex=1 --set oJPEGQuality.Value=80 "$@" "$source"
}

mkdir -p "$WORK/one" "$WORK/tree/day 1" "$WORK/tree/day 2"
landscape "$WORK/one/evening-hills.jpg"
cp "$WORK/one/evening-hills.jpg" "$WORK/tree/day 1/evening-hills.jpg"
lighthouse "$WORK/tree/day 1/lighthouse.jpg"
harbour "$WORK/tree/day 2/harbour.jpg"
frame "$WORK/frame.png"

single() {
    name=$1
    stamp "$@"
    cp "$WORK/out/$name/evening-hills.jpg" "$IMAGES/$name.jpg"
}

single first-watermark first-watermark.xml "$WORK/one"
single photo-details photo-details.xml "$WORK/one"
single counter-and-age counter-and-age.xml "$WORK/one"
single numbered numbered.xml "$WORK/one"
single logo-corner logo-corner.xml "$WORK/one"
single logo-tiled logo-tiled.xml "$WORK/one" --set oJPEGQuality.Value=70
single web-ready web-ready.xml "$WORK/one" --set _oImageSize.Text=600
single crop-square none "$WORK/one" --set oCrop.Checked=True --set oCropRatio.Value=1 --set _oImageSize.Text=400
single canvas-shadow none "$WORK/one" \
    --set CanvasLeft.Value=40 --set CanvasTop.Value=40 --set CanvasRight.Value=40 --set CanvasBottom.Value=40 \
    --set CanvasFill.SelectedCell.X=0 --set CanvasFill.SelectedCell.Y=0 \
    --set 'CanvasBeginColor.Color=$00E0E0E0' --set oDropShadow.Checked=True
single frame none "$WORK/one" --set frNone.Checked=False --set "FrameFile=$WORK/frame.png"

# The folder tree: three outputs side by side, each 300 pixels high.
stamp folder-tree folder-name.xml "$WORK/tree"
convert "$WORK/out/folder-tree/day 1/evening-hills.jpg" "$WORK/out/folder-tree/day 1/lighthouse.jpg" \
    "$WORK/out/folder-tree/day 2/harbour.jpg" -resize x300 -background white -splice 10x0 +append -chop 10x0 \
    -quality 80 "$IMAGES/folder-tree.jpg"

ls -l "$IMAGES"
