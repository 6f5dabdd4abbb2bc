#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own.
# Layers, lowest first; a layer may include its own headers and those of any
# layer before it. cli and gui sit side by side on top and never include each other.
# A layer split into sub-layers (sub-folders, lowest first) follows the same
# rule one level down; a file directly in such a layer's folder sits above
# all of its sub-layers.
set -euo pipefail
root="${1:-$(dirname "${BASH_SOURCE[0]}")/..}"
cd "$root/src"

layers=(platform i18n imaging metadata watermark document app)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
top=${#layers[@]}
rank[cli]=$top
rank[gui]=$top

declare -A sublayers=([watermark]="model effects render interaction")

# The sub-layer of a path inside a split layer ("layer/sub/..."): its folder,
# or the layer itself for a file directly in the layer's folder.
sublayer() {
    local rest=${1#*/}
    if [[ $rest == */* ]]; then echo "${rest%%/*}"; else echo "${1%%/*}"; fi
}

# Its rank among the layer's sub-layers; the layer itself ranks above them
# all; empty for a folder that is no sub-layer.
subrank() {
    local layer=$1 sub=$2 i=0 name
    for name in ${sublayers[$layer]}; do
        [[ $name == "$sub" ]] && { echo $i; return; }
        i=$((i + 1))
    done
    [[ $sub == "$layer" ]] && echo $i
    return 0
}

status=0
while IFS= read -r line; do
    file=${line%%:*}
    path=$(sed -E 's/.*#include[[:space:]]*"([^"]+)".*/\1/' <<<"${line#*:*:}")
    target=${path%%/*}
    layer=${file%%/*}
    if [[ -z ${rank[$layer]+x} ]]; then
        echo "$file: folder '$layer' is in no layer"
        status=1
    elif [[ -z ${rank[$target]+x} ]]; then
        echo "$line: '$target' is no layer"
        status=1
    elif [[ $target != "$layer" && ${rank[$target]} -ge ${rank[$layer]} ]]; then
        echo "$line: $layer may not include $target"
        status=1
    elif [[ $target == "$layer" && -n ${sublayers[$layer]+x} ]]; then
        from=$(sublayer "$file")
        to=$(sublayer "$path")
        fromRank=$(subrank "$layer" "$from")
        toRank=$(subrank "$layer" "$to")
        if [[ -z $fromRank ]]; then
            echo "$file: folder '$layer/$from' is in no sub-layer"
            status=1
        elif [[ -z $toRank ]]; then
            echo "$line: '$layer/$to' is no sub-layer"
            status=1
        elif [[ $toRank -gt $fromRank ]]; then
            # A file directly in the layer's folder is named by itself.
            [[ $from == "$layer" ]] && fromName=$file || fromName=$layer/$from
            [[ $to == "$layer" ]] && toName=$path || toName=$layer/$to
            echo "$line: $fromName may not include $toName"
            status=1
        fi
    fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' --include='*.h' --include='*.cpp' .  | sed 's|^\./||')

# The core runs without a display: only the window program uses widgets.
if grep -rlE '#[[:space:]]*include[[:space:]]*<(QtWidgets/|QWidget|QApplication|QMainWindow|QDialog)' \
        --include='*.h' --include='*.cpp' . | grep -v '^\./gui/'; then
    echo "widgets used outside src/gui"
    status=1
fi

[[ $status -eq 0 ]] && echo "includes follow the layers"
exit $status
