#!/usr/bin/env bash
# Times Kelvorn's incremental update of a large layered PDF against a full rewrite by qpdf ("qpdf in out"), once
# for a file with a classic cross-reference table and once for one with object streams, in the same run.
# Reports the time ratio, the peak memory of both (from /usr/bin/time -v) and the bytes Kelvorn appended.
# Not a test: run it by hand on an otherwise quiet machine.
# Usage: Kelvorn/benchmarks/benchmark.sh KELVORN_BINARY [WORK_FOLDER] [OBJECTS]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
kelvorn=${1:?usage: benchmark.sh KELVORN_BINARY [WORK_FOLDER] [OBJECTS]}
work=${2:-$(mktemp -d)}
objects=${3:-500000}
runs=3
mkdir -p "$work"
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }

cat > "$work/commands.json" <<'JSON'
{"commands": [{"id": "processingSteps", "layers": [
    {"name": "Cut", "group": "Structural", "type": "Cutting"},
    {"name": "Crease", "group": "Structural", "type": "Creasing"},
    {"name": "Varnish", "group": "Color", "type": "Varnish", "colorant": "Gloss"},
    {"name": "White", "group": "Color", "type": "White", "colorant": "Opaque White"}]}]}
JSON

# Prints "seconds peak-kB" of a command measured by /usr/bin/time -v.
measure() {
    local log="$work/time.log"
    /usr/bin/time -v "$@" > "$work/out.log" 2> "$log" || { cat "$work/out.log" "$log" >&2; return 1; }
    local elapsed peak
    elapsed=$(grep "Elapsed (wall clock)" "$log" | awk '{print $NF}')
    peak=$(grep "Maximum resident set size" "$log" | awk '{print $NF}')
    # h:mm:ss or m:ss.ss to seconds
    echo "$elapsed" | awk -F: -v peak="$peak" '{s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.3f %d\n", s, peak}'
}

best() { sort -n | head -1; }

printf "%-14s %9s %10s %11s %11s %9s %12s %12s\n" file objects size-MB qpdf-s kelvorn-s ratio qpdf-peak-MB kelvorn-peak-MB
for form in classic object-streams; do
    source="$work/$form.pdf"
    flag=""
    [ "$form" = object-streams ] && flag=--object-streams
    [ -f "$source" ] || python3 "$here/make-large-pdf.py" "$source" $flag --objects "$objects"
    size=$(stat -c %s "$source")

    qpdf_times=() ; kelvorn_times=() ; qpdf_peak=0 ; kelvorn_peak=0 ; appended=0
    for ((i = 0; i < runs; i++)); do
        # Page cache warm for both: read the source once before each measurement.
        cat "$source" > /dev/null
        read -r seconds peak < <(measure qpdf "$source" "$work/rewritten.pdf")
        qpdf_times+=("$seconds"); (( peak > qpdf_peak )) && qpdf_peak=$peak
        cp "$source" "$work/tagged.pdf"
        cat "$work/tagged.pdf" > /dev/null
        read -r seconds peak < <(measure "$kelvorn" SorvantaToPDF "-commands=$work/commands.json" "$work/tagged.pdf")
        kelvorn_times+=("$seconds"); (( peak > kelvorn_peak )) && kelvorn_peak=$peak
        appended=$(( $(stat -c %s "$work/tagged.pdf") - size ))
    done
    q=$(printf "%s\n" "${qpdf_times[@]}" | best)
    k=$(printf "%s\n" "${kelvorn_times[@]}" | best)
    ratio=$(awk -v k="$k" -v q="$q" 'BEGIN { printf "%.3f", k / q }')
    printf "%-14s %9d %10.1f %11s %11s %9s %12.1f %12.1f\n" "$form" "$objects" "$(awk -v s="$size" 'BEGIN{print s/1e6}')" \
        "$q" "$k" "$ratio" "$(awk -v p="$qpdf_peak" 'BEGIN{print p/1024}')" "$(awk -v p="$kelvorn_peak" 'BEGIN{print p/1024}')"
    echo "  bytes appended by Kelvorn: $appended (4 rewritten groups + one cross-reference section)"
    tail -c "$appended" "$work/tagged.pdf" | grep -a -c " obj" | xargs echo "  objects in the update:"
    qpdf --check "$work/tagged.pdf" > "$work/check.log" 2>&1 && echo "  qpdf --check: ok" || { echo "  qpdf --check failed:"; tail -3 "$work/check.log"; }
done
echo "best of $runs runs; work folder: $work"
