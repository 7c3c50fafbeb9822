#!/usr/bin/env bash
# Writes what qmdump makes of every module and project the tree holds (the examples, the test
# data, the fuzz seeds) and of the shared corpus's workbooks, in its text, JSON and tags forms,
# into OUT. Two snapshots, made before and after a change to the cut, are compared with
# `diff -r`: a change meant to keep the cut as it was leaves them equal.
#   scripts/cut-snapshot.sh BUILD_DIR OUT [SHARED_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
out=$(realpath -m "$2")
shared=${3:-../shared}
qmdump=$build/bin/qmdump
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The three forms of one file, each with its exit status; paths in the output are the tree's.
dump() {
    local file=$1 name=$2
    for form in text json ctags; do
        local args=()
        case $form in json) args=(--json) ;; ctags) args=(--ctags) ;; esac
        local status=0
        "$qmdump" "${args[@]}" "$file" >"$out/$name.$form" 2>&1 || status=$?
        echo "status $status" >>"$out/$name.$form"
    done
}

# Every file of the tree's module folders read as each of the three module kinds: one project
# per folder and kind, its entries in a fixed order.
folders=(examples/sample tests/data/engine_vb fuzz/engine_vb/corpus/cut_shared)
for d in fuzz/engine_vb/corpus/fuzz_*; do folders+=("$d"); done
for folder in "${folders[@]}"; do
    files=$(find "$folder" -type f | LC_ALL=C sort)
    tag=$(echo "$folder" | tr '/' '_')
    for key in Module Class Form; do
        vbp=$work/$tag.$key.vbp
        n=0
        : >"$vbp"
        while IFS= read -r f; do
            n=$((n + 1))
            if [ "$key" = Form ]; then
                echo "Form=$(realpath "$f")" >>"$vbp"
            else
                echo "$key=M$n; $(realpath "$f")" >>"$vbp"
            fi
        done <<<"$files"
        dump "$vbp" "$tag.$key"
    done
done

# A generated module of several megabytes, which the cut takes in parts on several threads.
python3 - "$work/big/Big.bas" <<'PY'
import random, sys, os
os.makedirs(os.path.dirname(sys.argv[1]), exist_ok=True)
r = random.Random(7)
heads = ["Sub", "Public Function", "Private Sub", "Friend Static Function", "Property Get",
         "Public Property Let", "Static Sub", "Private Property Set"]
ends = {"Sub": "End Sub", "Function": "End Function", "Get": "End Property",
        "Let": "End Property", "Set": "End Property"}
out = ["Attribute VB_Name = \"Big\"", "Option Explicit"]
while sum(len(l) + 2 for l in out) < 8 << 20:
    h = r.choice(heads)
    if r.random() < 0.2: out.append("' about what comes: End Sub")
    name = "P%d" % len(out)
    if r.random() < 0.05:
        out.append("%s %s(): End %s" % (h, name, "Sub" if h.endswith("Sub") else "Function"))
        continue
    out.append("%s %s(ByVal a As Long)" % (h, name))
    for i in range(r.randrange(1, 30)):
        out.append(r.choice(["    a = a + %d" % i, "    s = \"End Sub\"", "  ' End Function",
                             "    If a Then: a = 0: End If", "\tDebug.Print \"x\"", ""]))
    out.append(ends[h.split()[-1]])
    if r.random() < 0.1: out.append("Dim g%d As Long" % len(out))
with open(sys.argv[1], "wb") as f:
    f.write("\r\n".join(out).encode() + b"\r\n")
PY
echo "Module=Big; $work/big/Big.bas" >"$work/big/Big.vbp"
dump "$work/big/Big.vbp" generated_big

# The projects of the tree as they are.
while IFS= read -r p; do
    dump "$p" "$(echo "$p" | tr '/' '_')"
done < <(find examples tests/data -type f \( -name '*.vbp' -o -name '*.mak' -o -name '*.vbg' \) |
    LC_ALL=C sort)

# The workbooks of the shared corpus, also with every component.
if [ -d "$shared/corpus" ]; then
    while IFS= read -r book; do
        name=corpus_$(basename "$book")
        dump "$book" "$name"
        "$qmdump" --json --all-components "$book" >"$out/$name.all.json" 2>&1 || true
    done < <(find "$shared/corpus" -type f \( -name '*.xls' -o -name '*.xlsm' -o -name '*.xlsb' \
        -o -name '*.xlam' -o -name '*.xla' \) | LC_ALL=C sort)
fi
# Paths of this run's scratch folder and of the engines' run folders differ between runs.
sed -i -e "s|$work|WORK|g" -e 's|/run-[A-Za-z0-9]\{6\}/|/run-X/|g' "$out"/*
echo "$(find "$out" -type f | wc -l) files in $out"
