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
     plat_audio_fuzz:audio fuzz_guidata:guidata fuzz_guienum:guienum fuzz_guistyle:guistyle)
selected=()
for pair in "${all[@]}"; do
  if [ $# -eq 0 ] || [[ " $* " == *" ${pair%%:*} "* ]]; then selected+=("$pair"); fi
done

fuzz/build.sh >/dev/null || { echo "fuzz build failed (run fuzz/build.sh)" >&2; exit 2; }

export LSAN_OPTIONS="suppressions=$root/scripts/sanitize.supp:print_suppressions=0"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
status=0
printf '%-16s %12s %14s %9s\n' target executions total_so_far findings
for pair in "${selected[@]}"; do
  target=${pair%%:*}
  corpus=${pair#*:}
  work=$root/build-fuzz/fuzz-run/$target
  mkdir -p "$work/corpus" "$work/findings"
  dict=()
  [ -f "fuzz/dict/$corpus.dict" ] && dict=(-dict="$root/fuzz/dict/$corpus.dict")
  before=$(ls "$work/findings" | wc -l)
  (cd "$work" && timeout $((seconds + 120)) "$root/build-fuzz/fuzz/$target" \
      -max_total_time="$seconds" -timeout=1 -malloc_limit_mb=256 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/findings/" "${dict[@]}" \
      "$work/corpus" "$root/fuzz/corpus/$corpus") > "$work/last.log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/last.log" | tail -n 1)
  runs=${runs:-0}
  total=$(( $(cat "$work/total_execs" 2>/dev/null || echo 0) + runs ))
  echo "$total" > "$work/total_execs"
  found=$(( $(ls "$work/findings" | wc -l) - before ))
  # A run that ended early without writing an input (start-up failure, killed) also counts.
  if [ "$found" -eq 0 ] && [ "$rc" -ne 0 ]; then found=1; fi
  printf '%-16s %12d %14d %9d\n' "$target" "$runs" "$total" "$found"
  if [ "$found" -ne 0 ]; then
    status=1
    ls -t "$work/findings" | head -n "$found" | sed "s|^|    $work/findings/|"
    echo "    log: $work/last.log"
  fi
done
exit $status
