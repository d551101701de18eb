#!/usr/bin/env bash
# Makes the Debian package of a build with cpack into OUT_DIR (emptied first), so that the
# package tests see this build's package and not one left from an earlier run.
# Usage: make_package.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=${1:?usage: make_package.sh BUILD_DIR OUT_DIR}
out=${2:?usage: make_package.sh BUILD_DIR OUT_DIR}
rm -rf "$out"
mkdir -p "$out"
timeout 240 cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
    status=$?
    cat "$out/cpack.log"
    [ "$status" = 124 ] && echo "FAIL: cpack did not finish within 240 s"
    echo "FAIL: cpack gave exit status $status"
    exit 1
}
debs=("$out"/quillora_*_amd64.deb)
if [ ! -f "${debs[0]}" ]; then
    cat "$out/cpack.log"
    echo "FAIL: cpack made no quillora_*_amd64.deb"
    exit 1
fi
echo "made ${debs[0]}"
