#!/usr/bin/env bash
# End to end: the real executable started on damaged data ends by itself with exit status 0,
# the fatal report in gamelog.txt and ehslog.txt, and the ordered teardown ending the log.
# Usage: fatal_data_test.sh QUIBBET_BINARY GAME_DATA_DIR gameid3|sizex0|sizex9|damagedrecord
set -euo pipefail
game=$1
data=$2
case=$3
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
fail() { echo "FAIL: $*"; [ -f "$run/gamelog.txt" ] && tail -n 40 "$run/gamelog.txt"; exit 1; }

cp -r "$data" "$run/DATA"
rm -f "$run/DATA/qbhs.dat"
settings=$run/DATA/config/settings.xml
case $case in
  gameid3)
    sed -i 's/qbgameid="4"/qbgameid="3"/' "$settings"
    desc='Error in GameModInit: invalid resource ID!' ;;
  sizex0)
    sed -i 's/sizex="[0-9]*"/sizex="0"/' "$settings"
    desc='Error in GameModInit(): invalid array size!' ;;
  sizex9)
    # Nine columns of the shipped cells reach past the screen's right edge.
    sed -i 's/sizex="[0-9]*"/sizex="9"/' "$settings"
    desc='Error in GameModInit(): invalid array size!' ;;
  damagedrecord)
    printf 'Bob\0\1\2' > "$run/DATA/qbhs.dat"
    desc='Error in LoadFile: Invalid count time!' ;;
  *) fail "unknown case $case" ;;
esac
cd "$run"
export XDG_RUNTIME_DIR=$run

status=0
timeout 60 "$game" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"

# gamelog.txt: the report block, then the subsystems stop in order, then the closing block.
sep3='|:::::::::::::::::::::::::::::::::::::::::::::::::::|'
python3 - gamelog.txt "$desc" "$sep3" <<'PY' || fail "gamelog.txt report"
import re, sys
log = open(sys.argv[1]).read()
desc, sep3 = sys.argv[2], sys.argv[3]
block = re.search(
    r"\n\n" + re.escape(sep3) + r"\n !!!: Fatal error!\n !!!: Error type: Game\.\n"
    r" !!!: Error code: 0\n !!!: Error desc: " + re.escape(desc) + r"\n"
    r" !!!: Error location: \n !!!:    File: \S*Source/Game/\w+\.cpp\n !!!:    Line: \d+\n"
    r" !!!: Last called Lua function name: \n" + re.escape(sep3) + r"\n\n", log)
assert block, "no report block"
assert log.find("resources with Tag = 8 loaded.") < block.start(), "report before the last tag"
places = [log.find("--==: Deinitializing %s Subsystem..." % name, block.end())
          for name in ("Input", "Sound and Music", "Graphics", "Resources", "Scripts")]
assert -1 not in places and places == sorted(places), places
assert log.endswith("--==: End of log.\n|" + "-" * 51 + "|\n|" + "-" * 51 + "|\n\n")
assert log.count("Fatal error!") == 1
PY
grep -qx "Exception type: Game." ehslog.txt || fail "ehslog.txt type"
grep -qxF "Exception desc: $desc" ehslog.txt || fail "ehslog.txt description"
grep -qE '^File: \S*Source/Game/\w+\.cpp$' ehslog.txt || fail "ehslog.txt file"
[ "$(grep -c '^Exception desc: ' ehslog.txt)" -eq 1 ] || fail "more than one report"
echo "$case: exit 0, one report in both files, ordered teardown, log closed"
