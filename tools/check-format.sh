#!/usr/bin/env bash
# Fails when C++ lines changed since BASE (default: the commit before HEAD,
# with uncommitted changes) are not formatted as .clang-format says. Only
# changed lines are checked: older code takes the format as it is touched.
# Before merging a branch: tools/check-format.sh main
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
base="${1:-HEAD~1}"
if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
    echo "format not checked: no commit '$base' to compare with"
    exit 0
fi
diff=$(git clang-format --diff --extensions cpp,h "$base" -- src tests bench fuzz)
if [[ $diff == diff* ]]; then
    printf '%s\n' "$diff"
    echo "lines changed since $base are not formatted; run: git clang-format $base"
    exit 1
fi
echo "changed lines are formatted"
