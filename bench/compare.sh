#!/bin/sh
# Runs the headroom table of two builds of the benchmark and sets their figures side by side:
#   bench/compare.sh OLD_BINARY NEW_BINARY [extra options for both, e.g. --seconds 5 --repeats 5]
# A ratio below 1 means the new build needs less CPU for that case.
set -e
if [ $# -lt 2 ]; then
    echo "usage: $0 OLD_BINARY NEW_BINARY [options]" >&2
    exit 2
fi
old=$1
new=$2
shift 2
oldOut=$(mktemp)
newOut=$(mktemp)
trap 'rm -f "$oldOut" "$newOut"' EXIT
"$old" --table "$@" 2>/dev/null | grep '^case	' > "$oldOut"
"$new" --table "$@" 2>/dev/null | grep '^case	' > "$newOut"
awk -F '\t' '
    NR == FNR { key = $2; for (i = 3; i < NF; ++i) key = key " / " $i; old[key] = $NF; order[++n] = key; next }
    { key = $2; for (i = 3; i < NF; ++i) key = key " / " $i; new[key] = $NF; if (! (key in old)) order[++n] = key }
    END {
        printf "%-52s %9s %9s %7s\n", "case", "old %", "new %", "ratio"
        for (i = 1; i <= n; ++i) {
            k = order[i]
            o = (k in old) ? old[k] * 100 : -1
            w = (k in new) ? new[k] * 100 : -1
            if (o > 0 && w >= 0) printf "%-52s %9.2f %9.2f %7.3f\n", k, o, w, w / o
            else printf "%-52s %9s %9s %7s\n", k, (o < 0 ? "-" : sprintf("%.2f", o)), (w < 0 ? "-" : sprintf("%.2f", w)), "-"
        }
    }' "$oldOut" "$newOut"
