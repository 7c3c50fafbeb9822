#!/usr/bin/env bash
# The program on byte streams: broken frames answered and passed over, the exit status
# the protocol gives (0 after shutdown, 1 without it or at the end of the stream), and
# nothing but frames on standard output.
set -u
qmls=${1:?qmls}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0 passed=0

frame() { printf 'Content-Length: %d\r\n\r\n%s' "$(printf '%s' "$1" | wc -c)" "$1"; }
init='{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"processId":null,"rootUri":null,"capabilities":{}}}'
shutdown='{"jsonrpc":"2.0","id":2,"method":"shutdown"}'
exit_='{"jsonrpc":"2.0","method":"exit"}'

check() { # name, expected status, stream file, words the output must hold...
  local name=$1 want=$2 stream=$3
  shift 3
  "$qmls" <"$stream" >"$work/out" 2>"$work/err"
  local got=$?
  local ok=1
  [ "$got" -eq "$want" ] || { echo "$name: status $got, not $want"; ok=0; }
  for w in "$@"; do
    grep -q -- "$w" "$work/out" || { echo "$name: no '$w' in the output"; ok=0; }
  done
  # Every byte of the output is in frames.
  python3 - "$work/out" <<'PY' || { echo "$name: output not framed"; ok=0; }
import sys
data = open(sys.argv[1], 'rb').read()
while data:
    head, sep, rest = data.partition(b'\r\n\r\n')
    assert sep and head.startswith(b'Content-Length: '), data[:40]
    n = int(head.split(b': ')[1])
    assert len(rest) >= n
    data = rest[n:]
PY
  if [ $ok -eq 1 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); cat "$work/err"; fi
}

{ printf 'garbage\r\n\r\n'; frame '{not json'; printf 'Content-Length: 5\r\n\r\n[1,2]'
  frame "$init"; frame "$shutdown"; frame "$exit_"; } >"$work/a"
check "broken frames, then shutdown and exit" 0 "$work/a" '"code":-32700' '"code":-32600' '"capabilities"'

{ frame "$init"; frame "$exit_"; } >"$work/b"
check "exit without shutdown" 1 "$work/b" '"capabilities"'

{ frame "$init"; printf 'Content-Length: 100\r\n\r\n{"jsonrpc"'; } >"$work/c"
check "the stream ends inside a message" 1 "$work/c" '"capabilities"'

{ frame '{"jsonrpc":"2.0","id":7,"method":"workspace/symbol","params":{"query":""}}'; frame "$exit_"; } >"$work/d"
check "a request before initialize" 1 "$work/d" '"code":-32002'

"$qmls" --bogus >/dev/null 2>&1; [ $? -eq 2 ] && passed=$((passed + 1)) || { echo "usage status"; failed=$((failed + 1)); }

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
