#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own.
# Layers, lowest first; a layer may include its own headers and those of any
# layer before it. cli and gui sit side by side on top and never include each other.
set -euo pipefail
root="${1:-$(dirname "${BASH_SOURCE[0]}")/..}"
cd "$root/src"

layers=(platform i18n imaging metadata watermark document app)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
top=${#layers[@]}
rank[cli]=$top
rank[gui]=$top

status=0
while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/.*#include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"${line#*:*:}")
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
