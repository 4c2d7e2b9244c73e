# The module loader and player under libFuzzer, alone (make fuzz): clang, and
# Debian's libmikmod built with coverage and the sanitizers into
# QUILLMOSS_MIKMOD_DIR (scripts/build-libmikmod DIR clang FLAGS), so that the
# fuzzer sees inside the library as well as the show's own loading path.
set(QUILLMOSS_MIKMOD_DIR "" CACHE PATH "libmikmod built for fuzzing")
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT EXISTS "${QUILLMOSS_MIKMOD_DIR}/lib/libmikmod.a")
  message(FATAL_ERROR "the fuzzer needs clang and QUILLMOSS_MIKMOD_DIR (make fuzz sets them)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -g -O1)
import_built_mikmod(PkgConfig::MIKMOD ${QUILLMOSS_MIKMOD_DIR} pthread m)
add_song_library(quillmoss_song PkgConfig::MIKMOD)
add_executable(fuzz_module tests/song/fuzz_module.cpp)
target_link_libraries(fuzz_module PRIVATE quillmoss_song)
target_link_options(fuzz_module PRIVATE -fsanitize=fuzzer,address,undefined)
