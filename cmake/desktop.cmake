# The desktop's programs, on Linux and cross-built for Windows: the show in
# a window (SDL 1.2) with its music thread, and the capture tool; what the
# tools share. CMakeLists.txt includes it for both.
include(GNUInstallDirs)
if(WIN32)
  # Cross-built for Windows (make windows): the libraries come from
  # scripts/build-windows-deps, under the same target names.
  include(cmake/windows-libraries.cmake)
  set(DESKTOP windows)
  set(SYSTEM windows)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl)
  pkg_check_modules(MIKMOD REQUIRED IMPORTED_TARGET libmikmod)
  find_package(PNG REQUIRED)
  set(DESKTOP posix)
  set(SYSTEM posix)
  # 64-bit file offsets and times on 32-bit platforms too (armhf): the
  # capture tool writes files of more than 2 GB, and the clock runs past 2038.
  add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)
endif()

add_song_library(quillmoss_song PkgConfig::MIKMOD)

# The displays behind src/platform/display.h, chosen when linking. Object
# libraries, so that their code is linked whole into every program that uses
# one, whatever the order of the static libraries.
add_library(quillmoss_display_sdl OBJECT src/platform/desktop/display_sdl.cpp src/platform/desktop/desktop_${DESKTOP}.cpp)
target_link_libraries(quillmoss_display_sdl PUBLIC quillmoss_core PkgConfig::SDL quillmoss_song)
add_library(quillmoss_display_offscreen OBJECT src/platform/offscreen/display.cpp)
target_link_libraries(quillmoss_display_offscreen PUBLIC quillmoss_core)

# The desktop's music: the music thread behind src/platform/music.h.
find_package(Threads REQUIRED)
add_library(quillmoss_music STATIC src/platform/desktop/music_thread.cpp)
target_link_libraries(quillmoss_music PUBLIC quillmoss_song Threads::Threads)

add_executable(quillmoss src/platform/desktop/main.cpp src/platform/desktop/options.cpp src/platform/show.cpp)
target_link_libraries(quillmoss PRIVATE quillmoss_display_sdl quillmoss_music)
target_compile_definitions(quillmoss PRIVATE QUILLMOSS_VERSION="${PROJECT_VERSION}")

# What the tools share (tools/common): what they ask of the operating system,
# files that appear whole or not at all, and PNG and PGM images.
add_library(quillmoss_files STATIC tools/common/output_file.cpp tools/common/system_${SYSTEM}.cpp)
target_include_directories(quillmoss_files PUBLIC tools/common)
add_library(quillmoss_image STATIC tools/common/image_io.cpp)
target_link_libraries(quillmoss_image PUBLIC quillmoss_core quillmoss_files PNG::PNG)

# Where an install puts things, relative to the prefix: those of `make
# install` by default; a Debian package puts the show's launcher in games
# and the song in share/games/quillmoss.
set(QUILLMOSS_SHOW_DIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "where the show's launcher goes")
set(QUILLMOSS_LIBEXEC_DIR ${CMAKE_INSTALL_LIBEXECDIR}/quillmoss CACHE STRING "where the show's program goes")
set(QUILLMOSS_DATA_DIR ${CMAKE_INSTALL_DATADIR}/quillmoss CACHE STRING "the folder that holds Quillmoss.app")
# The capture tool also looks for the song there, from its own folder.
file(RELATIVE_PATH CAPTURE_TO_DATA /${CMAKE_INSTALL_BINDIR} /${QUILLMOSS_DATA_DIR})

add_executable(quillmoss-capture tools/capture/main.cpp tools/capture/options.cpp tools/capture/plan.cpp
               tools/capture/progress.cpp tools/capture/sequence.cpp tools/capture/one_frame.cpp
               tools/capture/sheet.cpp tools/capture/y4m.cpp tools/capture/video.cpp tools/capture/png_frames.cpp
               tools/capture/audio_render.cpp)
target_link_libraries(quillmoss-capture PRIVATE quillmoss_display_offscreen quillmoss_image quillmoss_song)
target_compile_definitions(quillmoss-capture PRIVATE QUILLMOSS_VERSION="${PROJECT_VERSION}"
                           QUILLMOSS_INSTALLED_DATA="${CAPTURE_TO_DATA}")
