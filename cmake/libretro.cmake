# The libretro core: the kit, the scenes and the show's core, the song's
# mixer and src/platform/libretro in one shared library that frontends load,
# quillmoss_libretro.so (.dll on Windows), carrying its song inside.
#   QUILLMOSS_SONG_FILE: the composed song (a file, or one this build composes)
#   quillmoss_song:      the song's mixer, with libmikmod as the build at hand has it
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

# quillmoss_libretro_core(TARGET SONG FOLDER): a core carrying SONG, written
# as FOLDER/quillmoss_libretro (FOLDER "" for the build's own folder).
function(quillmoss_libretro_core target song folder)
  set(embedded ${CMAKE_BINARY_DIR}/${target}_song.cpp)
  add_custom_command(OUTPUT ${embedded}
    COMMAND ${CMAKE_COMMAND} -DIN=${song} -DOUT=${embedded} -DNAME=EMBEDDED_SONG
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake
    DEPENDS ${song} ${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake
    COMMENT "Carrying the song inside ${target}")
  add_library(${target} SHARED
    ${PROJECT_SOURCE_DIR}/src/platform/libretro/core.cpp
    ${PROJECT_SOURCE_DIR}/src/platform/libretro/display.cpp
    ${PROJECT_SOURCE_DIR}/src/platform/libretro/music.cpp
    ${PROJECT_SOURCE_DIR}/src/platform/show.cpp
    ${embedded})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME quillmoss_libretro
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${folder}
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${folder}
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/libretro-api)
  target_compile_definitions(${target} PRIVATE QUILLMOSS_VERSION="${PROJECT_VERSION}")
  # The core runs on the frontend's systems, which may have another C++
  # runtime or none: it uses none of it (no exceptions, no type information,
  # no library containers), and libgcc's helpers are linked in.
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
  target_link_libraries(${target} PRIVATE quillmoss_core quillmoss_song)
  target_link_options(${target} PRIVATE -static-libgcc -static-libstdc++)
  if(WIN32)
    target_link_options(${target} PRIVATE -static)
  else()
    set(exports ${PROJECT_SOURCE_DIR}/src/platform/libretro/exports.map)
    target_link_options(${target} PRIVATE -Wl,--version-script=${exports} -Wl,--no-undefined -Wl,--gc-sections
                        -Wl,--as-needed)
    target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${exports})
  endif()
endfunction()
quillmoss_libretro_core(quillmoss_libretro ${QUILLMOSS_SONG_FILE} "")

# The frontend the tests run the core with.
add_executable(retro_frontend tests/libretro/frontend.c)
target_include_directories(retro_frontend PRIVATE ${CMAKE_BINARY_DIR}/libretro-api)
if(WIN32)
  target_link_options(retro_frontend PRIVATE -static)
else()
  target_link_libraries(retro_frontend PRIVATE ${CMAKE_DL_LIBS})
endif()

# What the core costs a frontend (bench/README.md).
if(NOT WIN32)
  add_executable(libretro_bench bench/libretro_bench.c)
  target_include_directories(libretro_bench PRIVATE ${CMAKE_BINARY_DIR}/libretro-api)
  target_link_libraries(libretro_bench PRIVATE ${CMAKE_DL_LIBS})
endif()

# Frontends learn about a core from its .info file, beside it or in their
# info folder.
configure_file(packaging/libretro/quillmoss_libretro.info.in ${CMAKE_BINARY_DIR}/quillmoss_libretro.info @ONLY)
