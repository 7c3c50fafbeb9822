#!/usr/bin/env bash
# usage: startup_trace.sh VIEWER PROJECT
# The start-up trace: the viewer, asked for it, writes the window's first paint and then
# the first paint of the filled file list, each later than the last, and quits by itself.
set -uo pipefail
viewer=${1:?viewer}
project=${2:?project}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export HOME=$dir XDG_CONFIG_HOME=$dir/.config QT_QPA_PLATFORM=offscreen
QUILLMAP_STARTUP_TRACE=$dir/trace timeout 60 "$viewer" "/f:$project" >/dev/null 2>&1
rc=$?
[ "$rc" -eq 0 ] || { echo "FAIL: the viewer ended with $rc"; exit 1; }
cat "$dir/trace"
awk 'NR == 1 && $1 == "window_shown" && $2 > 0 { a = $2; ok1 = 1 }
     NR == 2 && $1 == "lists_filled" && $2 >= a && $3 > 0 { ok2 = 1 }
     END { exit !(NR == 2 && ok1 && ok2) }' "$dir/trace" ||
  { echo "FAIL: not two increasing instants"; exit 1; }
# Unset, no trace is written anywhere and the viewer waits for its user.
timeout 2 "$viewer" "/f:$project" >/dev/null 2>&1
[ $? -eq 124 ] || { echo "FAIL: the viewer quit by itself without the trace"; exit 1; }
echo "passed"
