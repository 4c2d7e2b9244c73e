# The rest of the Linux build: the tools that make the soundtrack and the
# icon, installing, the libretro core as a distribution packages it, the
# tests and the benchmarks.
add_executable(quillmoss-fontsheet tools/font_sheet/font_sheet.cpp)
target_link_libraries(quillmoss-fontsheet PRIVATE quillmoss_display_offscreen quillmoss_image)

# The soundtrack: composed at build time, placed where the show looks for it
# relative to its working directory.
add_library(quillmoss_modfile STATIC tools/compose/modfile.cpp)
target_include_directories(quillmoss_modfile PUBLIC tools/compose)
add_executable(compose tools/compose/main.cpp tools/compose/samples.cpp tools/compose/score.cpp
               tools/compose/articulation.cpp)
target_link_libraries(compose PRIVATE quillmoss_modfile quillmoss_files)
# The song's rate and the beaks' rhythm, from the show's own headers.
target_include_directories(compose PRIVATE src ${CMAKE_CURRENT_SOURCE_DIR})
set(SOUNDTRACK ${CMAKE_BINARY_DIR}/${SONG_PATH})
add_custom_command(
  OUTPUT ${SOUNDTRACK}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/${SONG_FOLDER}
  COMMAND compose ${SOUNDTRACK}
  DEPENDS compose
  COMMENT "Composing the soundtrack")
add_custom_target(soundtrack ALL DEPENDS ${SOUNDTRACK})

# Installing: the launcher in bin/ starts the show (in libexec/) from
# share/quillmoss, the folder that holds Quillmoss.app.
add_executable(make_icon tools/make_icon/make_icon.cpp)
target_link_libraries(make_icon PRIVATE quillmoss_image)
# At 64 x 64 for menus (and the page's and the Windows programs' icon), and
# at 128 x 128 for software centres and menus on HiDPI screens.
set(ICON ${CMAKE_BINARY_DIR}/quillmoss.png)
set(ICON_128 ${CMAKE_BINARY_DIR}/icon-128/quillmoss.png)
add_custom_command(OUTPUT ${ICON} COMMAND make_icon ${ICON} DEPENDS make_icon)
add_custom_command(OUTPUT ${ICON_128} COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icon-128
                   COMMAND make_icon ${ICON_128} 128 DEPENDS make_icon)
add_custom_target(icon ALL DEPENDS ${ICON} ${ICON_128})

file(RELATIVE_PATH BIN_TO_DATA /${QUILLMOSS_SHOW_DIR} /${QUILLMOSS_DATA_DIR})
file(RELATIVE_PATH BIN_TO_LIBEXEC /${QUILLMOSS_SHOW_DIR} /${QUILLMOSS_LIBEXEC_DIR})
configure_file(packaging/linux/quillmoss.sh.in ${CMAKE_BINARY_DIR}/launcher/quillmoss @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/launcher/quillmoss DESTINATION ${QUILLMOSS_SHOW_DIR})
install(TARGETS quillmoss RUNTIME DESTINATION ${QUILLMOSS_LIBEXEC_DIR})
install(TARGETS quillmoss-capture RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${SOUNDTRACK} DESTINATION ${QUILLMOSS_DATA_DIR}/${SONG_FOLDER})
# The desktop entry starts the launcher by its full path, which is known only
# when installing (cmake --install --prefix): it is written then.
# So do the man pages, which name the installed song.
install(CODE "set(LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${QUILLMOSS_SHOW_DIR}/quillmoss\")
  set(INSTALLED_SONG \"\${CMAKE_INSTALL_PREFIX}/${QUILLMOSS_DATA_DIR}/${SONG_PATH}\")
  set(SONG_PATH ${SONG_PATH})
  set(PROJECT_VERSION ${PROJECT_VERSION})
  set(SCENES ${SCENES})
  set(SCENES_CAPITAL ${SCENES_CAPITAL})
  foreach(page quillmoss.desktop quillmoss.6 quillmoss-capture.1)
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/linux/\${page}.in ${CMAKE_BINARY_DIR}/\${page} @ONLY)
  endforeach()")
install(FILES ${CMAKE_BINARY_DIR}/quillmoss.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/quillmoss.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/quillmoss-capture.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
install(FILES ${ICON_128} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
configure_file(packaging/linux/org.quillmoss.Quillmoss.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/org.quillmoss.Quillmoss.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/org.quillmoss.Quillmoss.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The libretro core as a distribution packages it (QUILLMOSS_LIBRETRO, set
# by packaging/debian/rules): the system's libmikmod, the song composed
# above, installed where the system's RetroArch looks.
option(QUILLMOSS_LIBRETRO "Build and install the libretro core" OFF)
if(QUILLMOSS_LIBRETRO)
  set(QUILLMOSS_SONG_FILE ${SOUNDTRACK})
  include(cmake/libretro.cmake)
  install(TARGETS quillmoss_libretro LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/libretro)
  install(FILES ${CMAKE_BINARY_DIR}/quillmoss_libretro.info DESTINATION ${CMAKE_INSTALL_DATADIR}/libretro/info)
endif()

# Tests and benchmarks: `make test` asks for them (QUILLMOSS_TESTS), and then
# what they need must be there; `make run` builds without them when it is
# not (scripts/install-deps installs it only for the tests).
option(QUILLMOSS_TESTS "Build the tests and benchmarks" OFF)
if(QUILLMOSS_TESTS)
  set(NEED REQUIRED)
else()
  set(NEED QUIET)
endif()
find_package(GTest ${NEED})
find_package(benchmark ${NEED})
pkg_check_modules(PULSE_SIMPLE ${NEED} IMPORTED_TARGET libpulse-simple)

include(CTest)
if(BUILD_TESTING AND GTest_FOUND)
  add_subdirectory(tests)
endif()

if(benchmark_FOUND)
  add_executable(quillmoss-bench bench/bench_scenes.cpp)
  target_link_libraries(quillmoss-bench PRIVATE quillmoss_display_offscreen benchmark::benchmark)
endif()

# The draw steps with the standard clock alone: natively here, as WebAssembly
# in the web build (bench/web_bench.mjs compares them).
add_executable(draw_steps bench/draw_steps.cpp)
target_link_libraries(draw_steps PRIVATE quillmoss_display_offscreen)

add_executable(flip_ceiling bench/flip_ceiling.cpp)
target_link_libraries(flip_ceiling PRIVATE quillmoss_display_sdl)

# Measures the running show from outside (frames per second, slow audio
# updates) through LD_PRELOAD: bench/window_fps.sh and the window tests.
# bench/README.md lists the benchmarks.
add_library(flipcount SHARED bench/flipcount.cpp)
target_link_libraries(flipcount PRIVATE ${CMAKE_DL_LIBS})

# The sound against the picture through PulseAudio: bench/av_sync.sh.
if(PULSE_SIMPLE_FOUND)
  add_executable(sink_recorder bench/sink_recorder.cpp)
  target_link_libraries(sink_recorder PRIVATE PkgConfig::PULSE_SIMPLE)
  add_executable(av_offset bench/av_offset.cpp)
endif()
