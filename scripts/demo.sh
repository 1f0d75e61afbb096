#!/usr/bin/env bash
# Installs what is missing, builds the Release configuration and runs the main job end to end: Kelvorn tags
# the layers of a sample PDF with processing steps from a sample commands file, on a copy, and the groups are
# read back from the result.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIMBREL_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target Kelvorn
exec bash "$root/scripts/demo-job.sh" "$build/Kelvorn.app/Contents/MacOS/Kelvorn"
