# The Windows zip (make windows): the show, its capture tool, the soundtrack
# where the show reads it (relative to the working folder, which a double
# click sets to the program's folder) and a README.txt, in one folder,
# Quillmoss, packed by CPack's ZIP generator into Quillmoss-win64.zip.
#   QUILLMOSS_SOUNDTRACK: the soundtrack the Linux build composed.
set(QUILLMOSS_SOUNDTRACK "" CACHE FILEPATH "the composed soundtrack")
if(NOT EXISTS "${QUILLMOSS_SOUNDTRACK}")
  message(FATAL_ERROR "the Windows build needs QUILLMOSS_SOUNDTRACK (make windows sets it)")
endif()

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

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME Quillmoss-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
