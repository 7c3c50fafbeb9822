#!/usr/bin/env bash
# Keeps the dependency direction: the platform layers, the engines and the client core never
# include Qt; the viewer and the client core never include an engine header (they reach the
# engines by class id and member name only) but for the client core's use of the
# cross-reference index, plain code over text; the command-line tools never include the viewer.
set -u
root=${1:?source folder}
cd "$root" || exit 2
status=0
report() {
  if [ -n "$2" ]; then
    echo "$1:"; echo "$2"; status=1
  fi
}
report "Qt header outside the viewer" \
  "$(grep -rnE '#include\s*[<"]Q[A-Za-z]*(/|>|")' platform engine_common engine_vb engine_excel client tools 2>/dev/null)"
report "engine header in a client" \
  "$(grep -rnE '#include\s*"(engine_common|engine_vb|engine_excel|platform/excel)/' viewer client tools 2>/dev/null |
    grep -vE '^client/[^:]*:[0-9]+:#include\s*"engine_common/xref/')"
report "viewer header outside the viewer" \
  "$(grep -rnE '#include\s*"viewer/' platform engine_common engine_vb engine_excel client tools 2>/dev/null)"
[ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
