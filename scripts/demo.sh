#!/usr/bin/env bash
# Installs what is missing, builds the Release configuration and runs the main job on the sample data.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIMBREL_TESTS=OFF
cmake --build "$build" -j "$(nproc)"
echo "Built the foundation libraries in $build. The Kelvorn tool is not part of the build yet, so there is no job to run."
