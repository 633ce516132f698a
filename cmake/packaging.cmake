# Packages made by CPack from an existing build (see README, "Install"):
#   cpack --config build/CPackConfig.cmake -B build/packages
# gives quibbet_*.deb and velora2d-dev_*.deb (installing into /usr), and a .tar.gz of each
# component (relative paths: games/quibbet, bin/vla ...).

set(CPACK_PACKAGE_NAME velora2d)
set(CPACK_PACKAGE_VENDOR "the Quibbet and Velora2D authors")
set(CPACK_PACKAGE_CONTACT "Quibbet and Velora2D authors <authors@quibbet.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL game sdk)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_ARCHIVE_GAME_FILE_NAME quibbet-${PROJECT_VERSION}-Linux)
set(CPACK_ARCHIVE_SDK_FILE_NAME velora2d-dev-${PROJECT_VERSION}-Linux)

set(CPACK_COMPONENT_GAME_DISPLAY_NAME "Quibbet")
set(CPACK_COMPONENT_SDK_DISPLAY_NAME "Velora2D engine SDK")

# Debian: library dependencies come from dpkg-shlibdeps; CPack indents the description's
# lines itself; the SDK also needs the development
# packages of the libraries its static libraries link.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME quibbet)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_DESCRIPTION "speed puzzle: click the numbered tiles in order
Quibbet fills a board with numbered tiles in random cells. Click them in
ascending order against the clock: a correct click removes the tile, a wrong
one does nothing. The best time and its holder are kept for each player in
~/.local/share/quibbet.")

set(CPACK_DEBIAN_SDK_PACKAGE_NAME velora2d-dev)
set(CPACK_DEBIAN_SDK_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_SDK_PACKAGE_DEPENDS
  "libsdl2-dev, libepoxy-dev, libsndfile1-dev, libopenmpt-dev, liblua5.1-0-dev, libpng-dev, libjpeg-dev, zlib1g-dev, libx11-dev, libxi-dev, pkg-config")
set(CPACK_DEBIAN_SDK_DESCRIPTION "Velora2D 2-D game engine: libraries, headers and the vla tool
Velora2D is a data-driven 2-D engine: batched quad rendering on OpenGL 3.3,
bitmap fonts, keyboard and mouse polling, sound effects and tracker-module
music, resource packs, Lua scripts and an XML-described GUI.
.
This package holds the static engine and GUI libraries, their headers, the
CMake package Velora2D (find_package(Velora2D), targets Velora2D::Engine and
Velora2D::GUI) and vla, the tool that builds resource packs, checks GUI data
and runs games written in Lua.")

include(CPack)
