# The libretro core alone (make libretro, scripts/build-libretro): for the
# frontends of handhelds and consoles, with libmikmod built from its source
# into QUILLMOSS_MIKMOD_DIR (position-independent, no threads) linked in, and
# the soundtrack the desktop build composed.
set(QUILLMOSS_MIKMOD_DIR "" CACHE PATH "libmikmod built for the core (scripts/build-libmikmod ... core)")
set(QUILLMOSS_SOUNDTRACK "" CACHE FILEPATH "the composed soundtrack")
if(NOT EXISTS "${QUILLMOSS_MIKMOD_DIR}/lib/libmikmod.a" OR NOT EXISTS "${QUILLMOSS_SOUNDTRACK}")
  message(FATAL_ERROR "the core alone needs QUILLMOSS_MIKMOD_DIR and QUILLMOSS_SOUNDTRACK (make libretro sets them)")
endif()
import_built_mikmod(PkgConfig::MIKMOD ${QUILLMOSS_MIKMOD_DIR} m)
add_song_library(quillmoss_song PkgConfig::MIKMOD)
set(QUILLMOSS_SONG_FILE ${QUILLMOSS_SOUNDTRACK})
include(cmake/libretro.cmake)
# Shipped stripped, as frontends' core folders hold them.
target_link_options(quillmoss_libretro PRIVATE -s)
# For the tests: the same core with a song whose sound depends on
# libmikmod's random waveforms.
quillmoss_libretro_core(quillmoss_libretro_random_song
                        ${PROJECT_SOURCE_DIR}/tests/song/fixtures/random_vibrato.mod random-song)
