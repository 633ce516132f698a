#!/usr/bin/env bash
# The packages, made from the existing build with the one documented command: a Debian package
# and a .tar.gz for the game (quibbet) and for the SDK (velora2d-dev). lintian reports no error;
# the game's library dependencies are the ones dpkg-shlibdeps found; each package holds what it
# should and nothing of the other.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; fail "cpack failed"; }
game_deb=$(ls "$out"/quibbet_*.deb)
sdk_deb=$(ls "$out"/velora2d-dev_*.deb)
game_tgz=$out/quibbet-1.0.0-Linux.tar.gz
sdk_tgz=$out/velora2d-dev-1.0.0-Linux.tar.gz
[ -f "$game_tgz" ] || fail "no $(basename "$game_tgz")"
[ -f "$sdk_tgz" ] || fail "no $(basename "$sdk_tgz")"

for deb in "$game_deb" "$sdk_deb"; do
  lintian --tag-display-limit 0 "$deb" >"$out/lintian.txt" 2>&1 || true
  cat "$out/lintian.txt"
  ! grep -q '^E:' "$out/lintian.txt" || fail "lintian reports errors on $(basename "$deb")"
done

# Found by dpkg-shlibdeps from the binary: the SDL, Lua, sndfile and openmpt runtimes.
depends=$(dpkg-deb -f "$game_deb" Depends)
for lib in libsdl2-2.0-0 liblua5.1-0 libsndfile1 libopenmpt0 libepoxy0 libc6; do
  grep -q "\b$lib\b" <<<"$depends" || fail "quibbet does not depend on $lib: $depends"
done
[ "$(dpkg-deb -f "$game_deb" Section)" = games ] || fail "quibbet is not in section games"

# Contents, one path a line, without the leading "./".
debfiles() { dpkg-deb -c "$1" | awk '{print $6}' | sed 's|^\./||'; }
debfiles "$game_deb" >"$out/game.list"
debfiles "$sdk_deb" >"$out/sdk.list"
has() { grep -qx "$2" "$1" || fail "$(basename "$1" .list) lacks $2"; }
lacks() { ! grep -q "$2" "$1" || fail "$(basename "$1" .list) holds $2"; }
for f in usr/games/quibbet usr/share/games/quibbet/quibbet.pak \
  usr/share/applications/org.velora2d.Quibbet.desktop \
  usr/share/metainfo/org.velora2d.Quibbet.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/org.velora2d.Quibbet.svg \
  usr/share/man/man6/quibbet.6.gz usr/share/doc/quibbet/copyright usr/share/doc/quibbet/changelog.gz; do
  has "$out/game.list" "$f"
done
for size in 16 24 32 48 64 128 256; do
  has "$out/game.list" "usr/share/icons/hicolor/${size}x${size}/apps/org.velora2d.Quibbet.png"
done
for f in usr/bin/vla usr/lib/cmake/Velora2D/Velora2DConfig.cmake \
  usr/lib/cmake/Velora2D/Velora2DConfigVersion.cmake usr/lib/cmake/Velora2D/Velora2DTargets.cmake \
  usr/include/velora2d/CVelora/cvelora.h usr/include/velora2d/CVeloraGUI/vlagui_main.h \
  usr/lib/libvelora.a usr/lib/libvelora_gui.a usr/share/doc/velora2d-dev/copyright; do
  has "$out/sdk.list" "$f"
done
lacks "$out/game.list" 'usr/include\|usr/lib/\|usr/bin/vla'
lacks "$out/sdk.list" 'usr/games\|quibbet.pak'
# The platform layer's GL and SDL headers stay private.
lacks "$out/sdk.list" 'plat_gfx_device.h\|plat_window_sdl.h'

tar -tzf "$game_tgz" >"$out/game.tgz.list"
tar -tzf "$sdk_tgz" >"$out/sdk.tgz.list"
has "$out/game.tgz.list" games/quibbet
has "$out/sdk.tgz.list" bin/vla
echo "packages: $(cd "$out" && ls ./*.deb ./*.tar.gz | tr '\n' ' ')"
