#!/usr/bin/env bash
# Runs every fuzz target in turn for SECONDS each (default 60) and prints, per target, the
# executions of this run, the executions of all runs so far in this build folder, and the
# findings. A finding is a crash, a sanitizer report, an input that runs over a second, or an
# allocation over 256 MB; its input is written to build-fuzz/fuzz-run/TARGET/findings/.
# Each target keeps its grown corpus in build-fuzz/fuzz-run/TARGET/corpus and starts from it
# and from its seed corpus in fuzz/corpus. Exits 1 when any target had a finding.
#   fuzz/run.sh [SECONDS] [TARGET...]
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
shift || true

# target:corpus (the seed folder in fuzz/corpus and the dictionary in fuzz/dict)
all=(fuzz_xml:xml fuzz_pak:pak fuzz_xmldata:xmldata fuzz_gfxdata:gfxdata texdecode_fuzz:texdecode
     plat_audio_fuzz:audio fuzz_guidata:guidata fuzz_guienum:guienum fuzz_guistyle:guistyle
     fuzz_highscore:highscore)
selected=()
for pair in "${all[@]}"; do
  if [ $# -eq 0 ] || [[ " $* " == *" ${pair%%:*} "* ]]; then selected+=("$pair"); fi
done

fuzz/build.sh >/dev/null || { echo "fuzz build failed (run fuzz/build.sh)" >&2; exit 2; }

export LSAN_OPTIONS="suppressions=$root/scripts/sanitize.supp:print_suppressions=0"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Processor milliseconds (user + system) of one run of target $1 over the input file $2.
cpu_ms() {
  local empty; empty=$(mktemp)
  [ "$2" = /dev/null ] && set -- "$1" "$empty"
  set -- "$1" "$(realpath "$2")"
  local t0 t1 me=$BASHPID
  t0=$(awk '{print $14 + $15 + $16 + $17}' /proc/$me/stat)
  (cd "$work" && "$root/build-fuzz/fuzz/$1" -timeout=30 "$2" >/dev/null 2>&1)
  t1=$(awk '{print $14 + $15 + $16 + $17}' /proc/$me/stat)
  rm -f "$empty"
  echo $(( (t1 - t0) * 1000 / $(getconf CLK_TCK) ))
}

status=0
printf '%-16s %12s %14s %9s\n' target executions total_so_far findings
for pair in "${selected[@]}"; do
  target=${pair%%:*}
  corpus=${pair#*:}
  work=$root/build-fuzz/fuzz-run/$target
  mkdir -p "$work/corpus" "$work/findings"
  dict=()
  [ -f "fuzz/dict/$corpus.dict" ] && dict=(-dict="$root/fuzz/dict/$corpus.dict")
  touch "$work/started"
  runs=0
  rc=0
  deadline=$(( $(date +%s) + seconds ))
  # A timeout set aside as the machine's (below) ends libFuzzer's run early: go on from the
  # grown corpus until the time is spent.
  while left=$(( deadline - $(date +%s) )); [ "$left" -gt 0 ]; do
    (cd "$work" && timeout $((left + 120)) "$root/build-fuzz/fuzz/$target" \
        -max_total_time="$left" -timeout=1 -malloc_limit_mb=256 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/findings/" "${dict[@]}" \
        "$work/corpus" "$root/fuzz/corpus/$corpus") > "$work/last.log" 2>&1
    rc=$?
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/last.log" | tail -n 1)
    runs=$(( runs + ${n:-0} ))
    [ "$rc" -eq 0 ] && break
    # libFuzzer's timeout is wall time; on a busy machine a fast input can miss it while waiting
    # for a processor. A timeout counts when the input alone needs over a second of processor
    # time beyond an empty input's run; otherwise it is set aside in timeouts-busy/.
    busy=0
    for unit in "$work"/findings/timeout-*; do
      [ -e "$unit" ] || continue
      if [ "$(cpu_ms "$target" "$unit")" -le $(( $(cpu_ms "$target" /dev/null) + 1000 )) ]; then
        mkdir -p "$work/timeouts-busy" && mv "$unit" "$work/timeouts-busy/"
        busy=1
      fi
    done
    [ "$busy" -eq 1 ] && [ -z "$(find "$work/findings" -type f -newer "$work/started")" ] || break
    rc=0
  done
  total=$(( $(cat "$work/total_execs" 2>/dev/null || echo 0) + runs ))
  echo "$total" > "$work/total_execs"
  found=$(find "$work/findings" -type f -newer "$work/started" | wc -l)
  # A run that ended early without writing an input (start-up failure, killed) also counts.
  if [ "$found" -eq 0 ] && [ "$rc" -ne 0 ]; then found=1; fi
  printf '%-16s %12d %14d %9d\n' "$target" "$runs" "$total" "$found"
  if [ "$found" -ne 0 ]; then
    status=1
    find "$work/findings" -type f -newer "$work/started" | sed 's|^|    |'
    echo "    log: $work/last.log"
  fi
done
exit $status
