# The Windows zip (make windows): the show, its capture tool, the soundtrack
# where the show reads it (relative to the working folder, which a double
# click sets to the program's folder) and a README.txt, in one folder,
# Quillmoss, packed by CPack's ZIP generator into Quillmoss-win64.zip.
#   QUILLMOSS_SOUNDTRACK, QUILLMOSS_ICON: the soundtrack and the icon the
#   Linux build made.
set(QUILLMOSS_SOUNDTRACK "" CACHE FILEPATH "the composed soundtrack")
set(QUILLMOSS_ICON "" CACHE FILEPATH "the show's icon (quillmoss.png)")
if(NOT EXISTS "${QUILLMOSS_SOUNDTRACK}" OR NOT EXISTS "${QUILLMOSS_ICON}")
  message(FATAL_ERROR "the Windows build needs QUILLMOSS_SOUNDTRACK and QUILLMOSS_ICON (make windows sets them)")
endif()

# Each program's icon and version information, as a resource of its own.
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(PROGRAM_ICO ${CMAKE_BINARY_DIR}/quillmoss.ico)
add_custom_command(OUTPUT ${PROGRAM_ICO}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/make_ico.py ${QUILLMOSS_ICON} ${PROGRAM_ICO}
  DEPENDS ${QUILLMOSS_ICON} ${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/make_ico.py)
add_custom_target(program_icon DEPENDS ${PROGRAM_ICO})
set(PROGRAM_MANIFEST ${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/program.manifest)
foreach(program quillmoss quillmoss-capture)
  set(PROGRAM_NAME ${program})
  if(program STREQUAL quillmoss)
    set(PROGRAM_DESCRIPTION "Quillmoss, a real-time demo")
  else()
    set(PROGRAM_DESCRIPTION "Quillmoss capture: the show as pictures, sound and video")
  endif()
  configure_file(packaging/windows/program.rc.in ${CMAKE_BINARY_DIR}/${program}.rc @ONLY)
  target_sources(${program} PRIVATE ${CMAKE_BINARY_DIR}/${program}.rc)
  set_source_files_properties(${CMAKE_BINARY_DIR}/${program}.rc PROPERTIES OBJECT_DEPENDS
                              "${PROGRAM_ICO};${PROGRAM_MANIFEST}")
  add_dependencies(${program} program_icon)
endforeach()

# The show is a windowed program: no console window opens on a double click.
target_link_options(quillmoss PRIVATE -mwindows)
# Shipped stripped (no symbols, no build folder's paths), and exporting
# nothing: SDL's functions, linked in, are the programs' own business.
foreach(program quillmoss quillmoss-capture)
  target_link_options(${program} PRIVATE -s -Wl,--exclude-all-symbols)
endforeach()

# The README names the song's path as Windows writes it.
string(REPLACE "/" "\\" SONG_PATH_WINDOWS "${SONG_PATH}")
string(REGEX REPLACE "/.*" "" SONG_TOP "${SONG_PATH}")
# With Windows' line endings, which every Notepad shows as lines.
configure_file(packaging/windows/README.txt.in ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)

get_filename_component(SONG_NAME ${SONG_PATH} NAME)
install(TARGETS quillmoss quillmoss-capture RUNTIME DESTINATION Quillmoss)
install(FILES ${QUILLMOSS_SOUNDTRACK} DESTINATION Quillmoss/${SONG_FOLDER} RENAME ${SONG_NAME})
install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION Quillmoss)

# The libretro core, for RetroArch on Windows: the dll goes into its cores
# folder, the .info into its info folder.
set(QUILLMOSS_SONG_FILE ${QUILLMOSS_SOUNDTRACK})
include(cmake/libretro.cmake)
target_link_options(quillmoss_libretro PRIVATE -s)
install(TARGETS quillmoss_libretro RUNTIME DESTINATION Quillmoss/libretro)
install(FILES ${CMAKE_BINARY_DIR}/quillmoss_libretro.info DESTINATION Quillmoss/libretro)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME Quillmoss-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
