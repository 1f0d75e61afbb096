#!/usr/bin/env bash
# Installs what is missing, builds the Release configuration and runs the main job end to end: the sample
# carton through the Sorvanta plug-in in the simulated host (scripts/demo-carton.sh), then Kelvorn on its own,
# tagging a copy of its sample PDF (scripts/demo-job.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"
build="$root/build/release"
# The build shows as one line; its log only when it fails.
mkdir -p "$build"
log="$build/demo-build.log"
echo "== Building Kelvorn, the plug-in and hostsim (Release) in $build"
if ! { bash "$root/scripts/configure.sh" -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
           -DNIMBREL_TESTS=OFF &&
       cmake --build "$build" -j "$(nproc)" --target Kelvorn Sorvanta hostsim; } >"$log" 2>&1; then
    cat "$log"
    echo "The build failed; its log is $log." >&2
    exit 1
fi
echo
out=$(mktemp -d)
status=0
echo "== The sample carton through the plug-in"
bash "$root/scripts/demo-carton.sh" "$build/hostsim" "$out/carton" || status=$?
echo
echo "== Kelvorn on its own sample"
bash "$root/scripts/demo-job.sh" "$build/Kelvorn.app/Contents/MacOS/Kelvorn" "$out/kelvorn" || status=$?
exit "$status"
