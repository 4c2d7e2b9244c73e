# The show as one web page, built with Emscripten (make web):
#   emcmake cmake -S . -B build-web -DQUILLMOSS_MIKMOD_DIR=DIR -DQUILLMOSS_SOUNDTRACK=FILE
#       -DQUILLMOSS_ICON=PNG
# DIR holds libmikmod built for WebAssembly (scripts/build-libmikmod DIR emcc),
# FILE and PNG are the soundtrack and the icon the desktop build made. Leaves
# quillmoss.html.
set(QUILLMOSS_MIKMOD_DIR "" CACHE PATH "libmikmod built for WebAssembly")
set(QUILLMOSS_SOUNDTRACK "" CACHE FILEPATH "the composed soundtrack")
set(QUILLMOSS_ICON "" CACHE FILEPATH "the show's icon (quillmoss.png)")
if(NOT EXISTS "${QUILLMOSS_MIKMOD_DIR}/lib/libmikmod.a" OR NOT EXISTS "${QUILLMOSS_SOUNDTRACK}"
   OR NOT EXISTS "${QUILLMOSS_ICON}")
  message(FATAL_ERROR "the web build needs QUILLMOSS_MIKMOD_DIR, QUILLMOSS_SOUNDTRACK and QUILLMOSS_ICON "
                      "(make web sets them)")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# libmikmod built for WebAssembly, under the name every build gives it.
import_built_mikmod(PkgConfig::MIKMOD ${QUILLMOSS_MIKMOD_DIR})
add_song_library(quillmoss_song PkgConfig::MIKMOD)

set(WEB ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/web)
add_executable(quillmoss src/platform/web/main.cpp src/platform/web/display.cpp src/platform/web/music.cpp
               src/platform/show.cpp)
target_link_libraries(quillmoss PRIVATE quillmoss_core quillmoss_song)
# The JavaScript and the WebAssembly, which the page carries compressed and
# hands over (wasmBinary) when it makes the instance (createQuillmoss), once
# it knows the browser can run it.
target_link_options(quillmoss PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=createQuillmoss -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1 -sINITIAL_MEMORY=16777216 -sALLOW_MEMORY_GROWTH=0
  "-sEXPORTED_FUNCTIONS=['_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','allocateUTF8','HEAP16']")
set_target_properties(quillmoss PROPERTIES SUFFIX .js)

# The draw steps alone, for bench/web_bench.mjs: draw_steps.js and a page to run it.
add_executable(draw_steps bench/draw_steps.cpp src/platform/offscreen/display.cpp)
target_link_libraries(draw_steps PRIVATE quillmoss_core)
target_link_options(draw_steps PRIVATE -sSINGLE_FILE=1 -sENVIRONMENT=web)
set_target_properties(draw_steps PROPERTIES SUFFIX .js EXCLUDE_FROM_ALL TRUE)

set(PAGE ${CMAKE_BINARY_DIR}/quillmoss.html)
add_custom_command(
  OUTPUT ${PAGE}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/packaging/web/make_page.py
          ${WEB}/page.html $<TARGET_FILE:quillmoss> ${CMAKE_BINARY_DIR}/quillmoss.wasm ${WEB}/page.js
          ${WEB}/output_worklet.js ${QUILLMOSS_SOUNDTRACK} ${QUILLMOSS_ICON} ${PAGE}
  DEPENDS quillmoss ${WEB}/page.html ${WEB}/page.js ${WEB}/output_worklet.js
          ${CMAKE_CURRENT_SOURCE_DIR}/packaging/web/make_page.py ${QUILLMOSS_SOUNDTRACK} ${QUILLMOSS_ICON}
  COMMENT "Writing the page")
add_custom_target(page ALL DEPENDS ${PAGE})
