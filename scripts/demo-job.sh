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
qpdf --json=2 --json-key=qpdf "$pdf" | python3 -c '
import json, sys

objects = json.load(sys.stdin)["qpdf"][1]

def value(reference):
    return objects.get("obj:" + reference, {}).get("value")

def text(item):
    if isinstance(item, str) and item[:2] in ("u:", "b:"):
        return item[2:]
    if isinstance(item, str) and item.startswith("/"):
        return item[1:]
    return str(item)

catalog = value(objects["trailer"]["value"]["/Root"])
properties = catalog["/OCProperties"]
if isinstance(properties, str):
    properties = value(properties)
groups = properties["/OCGs"]
if isinstance(groups, str):
    groups = value(groups)
for reference in groups:
    group = value(reference)
    metadata = group.get("/GTS_Metadata", {})
    steps = ", ".join(f"{key[1:]}={text(metadata[key])}"
                      for key in ("/GTS_ProcStepsGroup", "/GTS_ProcStepsType", "/GWG__ProcStepsColorant")
                      if key in metadata)
    name = text(group.get("/Name", "?"))
    print("  %-12s %s" % (name, steps or "(no processing step)"))
'
exit "$status"
