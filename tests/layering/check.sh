#!/usr/bin/env bash
# Keeps the dependency direction: engines and platform layers never include Qt, and the viewer
# never includes an engine header (it reaches the engines by class id and member name only).
set -u
root=${1:?source folder}
cd "$root" || exit 2
status=0
qt=$(grep -rnE '#include\s*[<"]Q[A-Za-z]*(/|>|")' platform engine_common engine_vb engine_excel tools 2>/dev/null)
if [ -n "$qt" ]; then
  echo "Qt header outside the viewer:"; echo "$qt"; status=1
fi
eng=$(grep -rnE '#include\s*"(engine_common|engine_vb|engine_excel|platform/excel)/' viewer 2>/dev/null)
if [ -n "$eng" ]; then
  echo "engine header in the viewer:"; echo "$eng"; status=1
fi
[ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
