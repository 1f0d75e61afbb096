#!/usr/bin/env bash
# The main job on the plug-in: hostsim runs the sample carton (HostSim/samples) through the Sorvanta plug-in
# in the simulated host, as a designer would: marks the layers with processing steps in the layer panel, runs
# the preflight (its alerts are shown), fixes all, runs the preflight again, and saves the carton as a PDF,
# which the plug-in hands to its Kelvorn. Then the layers of the saved PDF are printed with the processing steps
# read back from the file.
# Usage: scripts/demo-carton.sh HOSTSIM_PROGRAM [OUTPUT_FOLDER]   (the plug-in bundle lies beside the program)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
hostsim=${1:?usage: demo-carton.sh HOSTSIM_PROGRAM [OUTPUT_FOLDER]}
out=${2:-$(mktemp -d)}
mkdir -p "$out"
cp "$root/HostSim/samples/carton.json" "$root/HostSim/samples/carton-demo.json" "$out/"
chmod u+w "$out/carton.json" "$out/carton-demo.json"
rm -f "$out/carton.pdf"

echo "Running $out/carton-demo.json in hostsim"
status=0
"$hostsim" "$out/carton-demo.json" > "$out/steps.jsonl" || status=$?
python3 - "$out/steps.jsonl" <<'PYTHON'
import json
import sys

for text in open(sys.argv[1], encoding="utf-8"):
    line = json.loads(text)
    number = line.get("step", "-")
    if "error" in line:
        print(f"  {number}. FAILED: {line['error']}")
    elif "open" in line:
        print(f"  {number}. opened {line['open']}: layers {', '.join(line['layers'])}")
    elif "setStep" in line:
        step = line["processingSteps"]
        shown = "|".join(step.get(key, "-") or "-" for key in ("group", "type", "colorant"))
        print(f"  {number}. layer {line['setStep']['layer']}: {shown}")
    elif "preflight" in line:
        print(f"  {number}. preflight: {line['severity']}")
        for layer in line["layers"]:
            print(f"       {layer['name']}: {layer['severity']}")
            for alert in layer["alerts"]:
                print(f"         {alert['severity']}: {alert['description']}")
                for action in alert["actions"]:
                    print(f"           fix: {action}")
    elif "fixAll" in line:
        print(f"  {number}. fixed all alerts")
    elif "save" in line:
        print(f"  {number}. saved {line['save']}")
    else:
        print(f"  {number}. {json.dumps(line, ensure_ascii=False)}")
PYTHON
echo
echo "hostsim exit code: $status"
if [ -f "$out/carton.pdf" ]; then
    echo "Layers of $out/carton.pdf as read back from the file:"
    python3 "$root/scripts/print-pdf-layers.py" "$out/carton.pdf"
    if qpdf --check "$out/carton.pdf" > "$out/qpdf-check.txt" 2>&1; then
        echo "qpdf --check: clean"
    else
        echo "qpdf --check: PROBLEMS (see $out/qpdf-check.txt)"
        status=1
    fi
else
    echo "FAILED: no $out/carton.pdf was written"
    status=1
fi
exit "$status"
