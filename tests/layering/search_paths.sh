#!/usr/bin/env bash
# The built programs and libraries look for shared libraries only in named folders: an
# empty entry in a search path (RPATH, RUNPATH) means the current folder, from which any
# file named like a library would be loaded.
set -u
bin=${1:?folder of the built programs}
status=0
for f in "$bin"/*; do
  [ -f "$f" ] && head -c 4 "$f" | grep -q 'ELF' || continue
  path=$(readelf -d "$f" 2>/dev/null | sed -n 's/.*(R\(UN\)\?PATH).*\[\(.*\)\].*/\2/p')
  [ -z "$path" ] && continue
  case ":$path:" in
  *::*) echo "$(basename "$f"): empty entry in its library search path [$path]"; status=1 ;;
  esac
done
exit $status
