#!/usr/bin/env bash
# The outside example against the installed SDK only: `cmake --install` of the SDK into a
# temporary prefix, examples/sdk_hello configured with that prefix as its only way to the
# engine, built, and run on the X display: its window shows the picture and the label (read
# from the screen), and closing the window ends it with exit status 0.
# Usage: sdk_example_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
here=$(cd "$(dirname "$0")" && pwd)
e2e=$(cd "$here/../e2e" && pwd)
tmp=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; [ -f "$tmp/run/gamelog.txt" ] && tail -n 60 "$tmp/run/gamelog.txt"; exit 1; }

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" --component sdk >/dev/null
# A copy of the example outside the source tree: nothing of the engine's build can be found.
cp -r "$src/examples/sdk_hello" "$tmp/sdk_hello"
rm -rf "$tmp/sdk_hello/DATA"
cmake -S "$tmp/sdk_hello" -B "$tmp/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" >"$tmp/configure.log" 2>&1 ||
  { cat "$tmp/configure.log"; fail "the example does not configure"; }
grep -q "Velora2D_DIR:PATH=$prefix/" "$tmp/build/CMakeCache.txt" ||
  fail "Velora2D was not found in the prefix"
cmake --build "$tmp/build" >"$tmp/build.log" 2>&1 || { cat "$tmp/build.log"; fail "build failed"; }

# Its data stay in the source tree (the font is the game's, by a relative path): the link
# resolves there.
mkdir "$tmp/run"
ln -s "$src/examples/sdk_hello/DATA" "$tmp/run/DATA"
cd "$tmp/run"
export XDG_RUNTIME_DIR=$tmp/run
"$tmp/build/sdk_hello" >/dev/null 2>&1 &
pid=$!
win=""
for _ in $(seq 1 300); do
  win=$(xdotool search --name '^Velora2D hello$' 2>/dev/null | head -n 1 || true)
  [ -n "$win" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$win" ] || fail "no window appeared"

# The picture's teal tile and the label's light text, each where the GUI data put them.
settled=$(python3 "$e2e/xgrab.py" settle 336 168 128 128 3ccfb0 200)
teal=$(awk '{print $2}' <<<"$settled")
text=$(python3 "$e2e/xgrab.py" count 0 330 800 40 e8ecf6)
[ -n "$teal" ] || fail "the picture is not on the screen ($settled)"
[ "$text" -ge 50 ] || fail "the label is not on the screen ($text text pixels)"
echo "picture: $teal teal pixels; label: $text text pixels"

python3 "$e2e/xclose.py" "$win"
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the example did not exit after its window was closed"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status"
echo "closed: exit 0"
