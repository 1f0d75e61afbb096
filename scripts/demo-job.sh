#!/usr/bin/env bash
# The main job on the project's own sample: tags a copy of Kelvorn/samples/layered-carton.pdf with the
# processing steps of Kelvorn/samples/commands.json and prints the layers with their steps as read back from
# the result by qpdf.
# Usage: scripts/demo-job.sh KELVORN_BINARY [OUTPUT_FOLDER]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
kelvorn=${1:?usage: demo-job.sh KELVORN_BINARY [OUTPUT_FOLDER]}
out=${2:-$(mktemp -d)}
mkdir -p "$out"
pdf="$out/layered-carton.pdf"
cp "$root/Kelvorn/samples/layered-carton.pdf" "$pdf"
chmod u+w "$pdf"
before=$(stat -c %s "$pdf")

echo "Tagging $pdf"
status=0
"$kelvorn" SorvantaToPDF "-commands=$root/Kelvorn/samples/commands.json" "$pdf" || status=$?
echo
echo "Kelvorn exit code: $status; bytes appended: $(( $(stat -c %s "$pdf") - before ))"
echo "Layers as read back from the result:"
python3 "$root/scripts/print-pdf-layers.py" "$pdf"
exit "$status"
