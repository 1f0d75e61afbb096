#!/usr/bin/env bash
# Installs what is missing, builds every target with AddressSanitizer and UBSan, and runs all tests through ctest.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"
# The browser tests' node packages, exactly as the lock file pins them, from npm's cache when it has them.
# Without them those tests say that they are skipped.
npm ci --prefix "$root/HostSim/tests/browser" --prefer-offline --no-audit --no-fund ||
    echo "WARNING: npm ci failed: the panel pages are not tested in a browser."
build="$root/build/test"
jobs=$(nproc)
bash "$root/scripts/configure.sh" -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNIMBREL_SANITIZE=ON
start=$(date +%s)
cmake --build "$build" -j "$jobs"
echo "Build took $(( $(date +%s) - start )) s on $jobs cores."
cd "$build"
export UBSAN_OPTIONS=print_stacktrace=1
ctest --output-on-failure -j "$jobs" --timeout 300
