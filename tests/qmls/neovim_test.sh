#!/usr/bin/env bash
# qmls through a real editor's client: Neovim's, headless, on the sample project and on
# a folder that qmdump --export wrote from a corpus workbook, and on that workbook, whose
# modules open by their qmls: URIs. Skipped (77) without nvim.
set -u
qmls=${1:?qmls} src=${2:?source folder} shared=${3:-} qmdump=${4:-}
command -v nvim >/dev/null || { echo "nvim is not installed: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0

run() { # case, root, file
  QMLS=$qmls QMLS_ROOT=$2 QMLS_FILE=$3 QMLS_CASE=$1 QMLS_REPORT=$work/$1.txt HOME=$work \
    XDG_STATE_HOME=$work XDG_DATA_HOME=$work timeout 120 \
    nvim --headless -u NONE -i NONE -n -c "luafile $src/tests/qmls/neovim_client.lua" \
    </dev/null >"$work/$1.log" 2>&1
  local status=$?
  [ -f "$work/$1.txt" ] && sed "s/^/$1: /" "$work/$1.txt"
  passed=$((passed + $(grep -c '^ok ' "$work/$1.txt" 2>/dev/null || true)))
  local bad
  bad=$(grep -c '^FAIL ' "$work/$1.txt" 2>/dev/null || true)
  if [ "$status" -ne 0 ] && [ "${bad:-0}" -eq 0 ]; then
    echo "$1: nvim ended with status $status"; cat "$work/$1.log"; bad=1
  fi
  failed=$((failed + ${bad:-0}))
}

run sample "$src/examples/sample" "$src/examples/sample/frmStock.frm"

# The corpus workbook that holds the JSON converter module.
book=
for f in "$shared"/corpus/xlsm/*.xlsm; do
  if [ -n "$qmdump" ] && [ -f "$f" ] && "$qmdump" "$f" 2>/dev/null | grep -q '^JsonConverter$'; then
    book=$f && break
  fi
done
if [ -n "$book" ]; then
  "$qmdump" --all-components --export "$work/export" "$book" >/dev/null
  run export "$work/export" "$work/export/JsonConverter.bas"
  # The workbook itself: its modules as qmls: URIs.
  mkdir -p "$work/book" && ln -s "$book" "$work/book/converter.xlsm"
  run workbook "$work/book" ""
else
  echo "the corpus workbook is absent: the export folder and the workbook are not tried"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
