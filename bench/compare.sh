#!/bin/sh
# Runs the headroom table of two builds of the benchmark and sets their figures side by side:
#   bench/compare.sh OLD_BINARY NEW_BINARY [extra options for both, e.g. --seconds 2 --repeats 1]
# The machine's speed drifts over minutes, so the two tables are run in turn, old then new then
# old again, ROUNDS times (default 3, from the environment), and each case keeps its least time
# over all of them. A ratio below 1 means the new build needs less CPU for that case.
# OLD_OPTIONS and NEW_OPTIONS, from the environment, go to one side only: with the same binary on
# both sides, OLD_OPTIONS="--isa avx2" sets its AVX2 path beside its widest. The header names the
# instruction set each side's vector code ran.
set -e
if [ $# -lt 2 ]; then
    echo "usage: [ROUNDS=3] [OLD_OPTIONS=...] [NEW_OPTIONS=...] $0 OLD_BINARY NEW_BINARY [options]" >&2
    exit 2
fi
old=$1
new=$2
shift 2
rounds=${ROUNDS:-3}
oldOut=$(mktemp)
newOut=$(mktemp)
trap 'rm -f "$oldOut" "$newOut"' EXIT
round=0
while [ "$round" -lt "$rounds" ]; do
    # shellcheck disable=SC2086 # the per-side options are words to split
    "$old" --table ${OLD_OPTIONS:-} "$@" 2>/dev/null | grep -E '^(case|path)	' >> "$oldOut"
    # shellcheck disable=SC2086
    "$new" --table ${NEW_OPTIONS:-} "$@" 2>/dev/null | grep -E '^(case|path)	' >> "$newOut"
    round=$((round + 1))
done
awk -F '\t' '
    function keyOf() { key = $2; for (i = 3; i < NF; ++i) key = key " / " $i; return key }
    function keep(table, k, v) { if (! (k in table) || v < table[k]) table[k] = v }
    $1 == "path" { if (NR == FNR) oldPath = $2; else newPath = $2; next }
    NR == FNR { k = keyOf(); if (! (k in old)) order[++n] = k; keep(old, k, $NF); next }
    { k = keyOf(); if (! (k in old) && ! (k in new)) order[++n] = k; keep(new, k, $NF) }
    END {
        # A build from before the path line ran its widest set.
        printf "vector code: old %s, new %s\n", (oldPath == "" ? "widest (not named)" : oldPath),
            (newPath == "" ? "widest (not named)" : newPath)
        printf "%-52s %9s %9s %7s\n", "case", "old %", "new %", "ratio"
        for (i = 1; i <= n; ++i) {
            k = order[i]
            o = (k in old) ? old[k] * 100 : -1
            w = (k in new) ? new[k] * 100 : -1
            if (o > 0 && w >= 0) printf "%-52s %9.2f %9.2f %7.3f\n", k, o, w, w / o
            else printf "%-52s %9s %9s %7s\n", k, (o < 0 ? "-" : sprintf("%.2f", o)), (w < 0 ? "-" : sprintf("%.2f", w)), "-"
        }
    }' "$oldOut" "$newOut"
