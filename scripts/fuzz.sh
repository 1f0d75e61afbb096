#!/usr/bin/env bash
# Fuzzes the PDF reader and incremental-update writer of Kelvorn with libFuzzer (clang, AddressSanitizer and
# UBSan), seeded with the shared PDF corpus. Not part of CI.
# Usage: scripts/fuzz.sh [seconds, default 1800] [extra libFuzzer options...]
# Builds into build/fuzz; findings (crash-*, leak-*, timeout-*) are written there too.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-1800}
shift || true
build="$root/build/fuzz"
corpus="$build/corpus"
scratch="$build/scratch"
mkdir -p "$build/obj" "$corpus" "$scratch"

# C++17: clang 14 cannot compile qpdf's headers against this libstdc++ in C++20 mode.
flags=(-std=c++17 -g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
       -DPOINTERHOLDER_TRANSITION=4 -I"$root")
sources=(
    "$root/Kelvorn/private/OptionalContentUpdate.cpp"
    "$root/Kelvorn/private/OptionalContentUpdate_write.cpp"
    "$root/Kelvorn/private/PdfSyntax.cpp"
    "$root/SystemCore/private/Exceptions.cpp"
    "$root/SystemCore/private/UTFSupport.cpp"
    "$root/SystemCore/private/ConvertUTF.cpp"
    "$root/SystemCore/private/UnicodeNormalization.cpp"
    "$root/Kelvorn/tests/fuzz/OptionalContentUpdateFuzzer.cpp"
)
objects=()
for source in "${sources[@]}"; do
    object="$build/obj/$(basename "${source%.cpp}").o"
    clang++ "${flags[@]}" -c "$source" -o "$object"
    objects+=("$object")
done
clang++ -fsanitize=fuzzer,address,undefined "${objects[@]}" $(pkg-config --libs libqpdf icu-uc) -o "$build/ocg-fuzzer"

shared=${NIMBREL_SHARED_DIR:-"$root/../shared"}
if [ -d "$shared/pdf-corpus" ]; then
    cp -n "$shared"/pdf-corpus/*.pdf "$corpus"/ 2>/dev/null || true
    chmod u+w "$corpus"/*.pdf
else
    echo "shared PDF corpus not found; fuzzing from an empty corpus" >&2
fi

cd "$build"
FUZZ_SCRATCH="$scratch" ./ocg-fuzzer "$corpus" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len=1048576 -print_final_stats=1 "$@"
