# Install rules. Two components: `game` (Quibbet, its data pack, desktop entry, icons, metainfo)
# and `sdk` (the engine and GUI libraries, their headers, the CMake package Velora2D, `vla`).
# Everything is placed relative to the prefix, so an install can be moved as a whole.

include(CMakePackageConfigHelpers)

# --- The game ---------------------------------------------------------------------------------

# The game's data are installed as one resource pack: a single read-only file that each player's
# folder links to, instead of a tree of descriptors and folders to mirror. Every file of
# game/DATA is a dependency (data, not sources: a new file is picked up when CMake reruns).
file(GLOB_RECURSE QUIBBET_DATA_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/game/DATA/*)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/quibbet.pak
  COMMAND $<TARGET_FILE:vla> pak build ${PROJECT_BINARY_DIR}/quibbet.pak
          ${PROJECT_SOURCE_DIR}/game/DATA > /dev/null
  DEPENDS vla ${QUIBBET_DATA_FILES}
  COMMENT "Packing the game's data into quibbet.pak"
  VERBATIM)
add_custom_target(quibbet_pak ALL DEPENDS ${PROJECT_BINARY_DIR}/quibbet.pak)

install(TARGETS quibbet RUNTIME DESTINATION ${QUIBBET_INSTALL_BINDIR} COMPONENT game)
install(FILES ${PROJECT_BINARY_DIR}/quibbet.pak DESTINATION ${QUIBBET_INSTALL_DATADIR}
  COMPONENT game)

set(QUIBBET_APP_ID org.velora2d.Quibbet)
install(FILES ${PROJECT_SOURCE_DIR}/game/linux/${QUIBBET_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/game/linux/${QUIBBET_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/game/linux/icons/${size}x${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${QUIBBET_APP_ID}.png COMPONENT game)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/game/linux/icons/scalable.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${QUIBBET_APP_ID}.svg COMPONENT game)

# --- The engine SDK ---------------------------------------------------------------------------

install(TARGETS velora velora_gui velora_platform velora_texdecode
  EXPORT Velora2DTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT sdk)
# The public headers keep the source tree's layout ("CVelora/cvelora.h"). The GL and SDL
# headers of the platform layer's implementation stay private.
foreach(dir CVelora CVeloraGUI TexDecode)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/Source/${dir}/
    DESTINATION ${VELORA_INSTALL_INCLUDEDIR}/${dir} COMPONENT sdk
    FILES_MATCHING PATTERN "*.h")
endforeach()
install(FILES
  ${PROJECT_SOURCE_DIR}/Source/Platform/plat_audio.h
  ${PROJECT_SOURCE_DIR}/Source/Platform/plat_gfx.h
  ${PROJECT_SOURCE_DIR}/Source/Platform/plat_input.h
  ${PROJECT_SOURCE_DIR}/Source/Platform/plat_sys.h
  ${PROJECT_SOURCE_DIR}/Source/Platform/plat_window.h
  DESTINATION ${VELORA_INSTALL_INCLUDEDIR}/Platform COMPONENT sdk)
install(TARGETS vla RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT sdk)

install(EXPORT Velora2DTargets NAMESPACE Velora2D:: DESTINATION ${VELORA_INSTALL_CMAKEDIR}
  COMPONENT sdk)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/Velora2DConfig.cmake.in
  ${PROJECT_BINARY_DIR}/Velora2DConfig.cmake INSTALL_DESTINATION ${VELORA_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/Velora2DConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/Velora2DConfig.cmake
  ${PROJECT_BINARY_DIR}/Velora2DConfigVersion.cmake
  DESTINATION ${VELORA_INSTALL_CMAKEDIR} COMPONENT sdk)

# --- Licence, change log and manual page --------------------------------------------------------

# The change log and the manual page are installed gzip-compressed, as Debian keeps them,
# without a time stamp so the packages are reproducible.
set(VELORA_CHANGELOG_GZ ${PROJECT_BINARY_DIR}/changelog.gz)
set(QUIBBET_MANPAGE_GZ ${PROJECT_BINARY_DIR}/quibbet.6.gz)
add_custom_command(OUTPUT ${VELORA_CHANGELOG_GZ}
  COMMAND gzip -n -9 -c ${PROJECT_SOURCE_DIR}/cmake/changelog > ${VELORA_CHANGELOG_GZ}
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/changelog
  VERBATIM)
add_custom_command(OUTPUT ${QUIBBET_MANPAGE_GZ}
  COMMAND gzip -n -9 -c ${PROJECT_SOURCE_DIR}/game/linux/quibbet.6 > ${QUIBBET_MANPAGE_GZ}
  DEPENDS ${PROJECT_SOURCE_DIR}/game/linux/quibbet.6
  VERBATIM)
add_custom_target(velora_compressed_docs ALL DEPENDS ${VELORA_CHANGELOG_GZ} ${QUIBBET_MANPAGE_GZ})
install(FILES ${QUIBBET_MANPAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
foreach(pair "game;quibbet" "sdk;velora2d-dev")
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
    RENAME copyright COMPONENT ${component})
  install(FILES ${VELORA_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
    COMPONENT ${component})
endforeach()
