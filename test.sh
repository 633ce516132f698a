#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under a virtual X display.
#   ./test.sh              RelWithDebInfo build in build/
#   ./test.sh --sanitize   ASan + LSan + UBSan build in build-sanitize/ (see scripts/sanitize.supp)
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
deps_install "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

build_dir=build
options=()
preload=()
if [ "${1:-}" = "--sanitize" ]; then
  build_dir=build-sanitize
  options=(-DVELORA_SANITIZE=ON)
  # Mesa's DRI driver is unloaded before the leak check, leaving its allocations as frames
  # nobody can name; preloaded, it stays mapped and its memory stays reachable.
  dri=$(find /usr/lib/*-linux-gnu/dri -name swrast_dri.so 2>/dev/null | head -n 1)
  [ -n "$dri" ] && preload=(env LD_PRELOAD="$dri")
  export ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=0
  export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitize.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
elif [ $# -gt 0 ]; then
  echo "usage: $0 [--sanitize]" >&2
  exit 2
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELORA_WERROR=ON \
  "${options[@]}" "${launcher[@]}"
cmake --build "$build_dir" -j "${VELORA_JOBS:-$(nproc)}"

# Audio tests run on SDL's dummy driver: these machines need not have a sound card.
cd "$build_dir"
SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1024x768x24' \
  "${preload[@]}" ctest -j "${VELORA_JOBS:-$(nproc)}" --output-on-failure --timeout 300
