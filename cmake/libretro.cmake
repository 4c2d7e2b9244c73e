# The libretro core: the kit, the scenes and the show's core, the song's
# mixer and src/platform/libretro in one shared library that frontends load,
# quillmoss_libretro.so (.dll on Windows), carrying its song inside.
#   QUILLMOSS_SONG_FILE: the composed song (a file, or one this build composes)
#   PkgConfig::MIKMOD:   libmikmod, as the build at hand has it
# Also builds retro_frontend, the tests' frontend (tests/libretro).
enable_language(C)

# libretro's API header, as Debian's retroarch-dev installs it, copied into
# the build alone: its folder holds many other headers, which must not stand
# before the compiler's own.
find_file(LIBRETRO_H libretro.h PATHS /usr/include/libretro-common NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT LIBRETRO_H)
  message(FATAL_ERROR "libretro.h is missing: install Debian's retroarch-dev (scripts/install-deps does)")
endif()
configure_file(${LIBRETRO_H} ${CMAKE_BINARY_DIR}/libretro-api/libretro.h COPYONLY)

set(EMBEDDED_SONG ${CMAKE_BINARY_DIR}/embedded_song.cpp)
add_custom_command(OUTPUT ${EMBEDDED_SONG}
  COMMAND ${CMAKE_COMMAND} -DIN=${QUILLMOSS_SONG_FILE} -DOUT=${EMBEDDED_SONG} -DNAME=EMBEDDED_SONG
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed_file.cmake
  DEPENDS ${QUILLMOSS_SONG_FILE} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed_file.cmake
  COMMENT "Carrying the song inside the core")

add_library(quillmoss_libretro SHARED
  src/platform/libretro/core.cpp
  src/platform/libretro/display.cpp
  src/platform/libretro/music.cpp
  src/platform/show.cpp
  src/song/mixer.cpp
  ${EMBEDDED_SONG})
set_target_properties(quillmoss_libretro PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
                      VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(quillmoss_libretro PRIVATE ${CMAKE_BINARY_DIR}/libretro-api)
target_compile_definitions(quillmoss_libretro PRIVATE QUILLMOSS_VERSION="${PROJECT_VERSION}")
# The core runs on the frontend's systems, which may have another C++
# runtime or none: it uses none of it (no exceptions, no type information,
# no library containers), and libgcc's helpers are linked in.
target_compile_options(quillmoss_libretro PRIVATE -fno-exceptions -fno-rtti)
target_link_libraries(quillmoss_libretro PRIVATE quillmoss_core PkgConfig::MIKMOD)
target_link_options(quillmoss_libretro PRIVATE -static-libgcc -static-libstdc++)
if(WIN32)
  target_link_options(quillmoss_libretro PRIVATE -static)
else()
  target_link_options(quillmoss_libretro PRIVATE
    -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/src/platform/libretro/exports.map
    -Wl,--no-undefined -Wl,--gc-sections -Wl,--as-needed)
  target_compile_options(quillmoss_libretro PRIVATE -ffunction-sections -fdata-sections)
  set_property(TARGET quillmoss_libretro APPEND PROPERTY LINK_DEPENDS
               ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/libretro/exports.map)
endif()

# The frontend the tests run the core with.
add_executable(retro_frontend tests/libretro/frontend.c)
target_include_directories(retro_frontend PRIVATE ${CMAKE_BINARY_DIR}/libretro-api)
if(WIN32)
  target_link_options(retro_frontend PRIVATE -static)
else()
  target_link_libraries(retro_frontend PRIVATE ${CMAKE_DL_LIBS})
endif()

# Frontends learn about a core from its .info file, beside it or in their
# info folder.
configure_file(packaging/libretro/quillmoss_libretro.info.in ${CMAKE_BINARY_DIR}/quillmoss_libretro.info @ONLY)
