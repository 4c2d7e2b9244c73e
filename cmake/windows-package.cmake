# The Windows zip (make windows): the show, its capture tool, the soundtrack
# where the show reads it (relative to the working folder, which a double
# click sets to the program's folder) and a README.txt.
#   QUILLMOSS_SOUNDTRACK: the soundtrack the Linux build composed.
set(QUILLMOSS_SOUNDTRACK "" CACHE FILEPATH "the composed soundtrack (fif.mod)")
if(NOT EXISTS "${QUILLMOSS_SOUNDTRACK}")
  message(FATAL_ERROR "the Windows build needs QUILLMOSS_SOUNDTRACK (make windows sets it)")
endif()

# The show is a windowed program: no console window opens on a double click.
target_link_options(quillmoss PRIVATE -mwindows)

set(STAGE ${CMAKE_BINARY_DIR}/Quillmoss)
set(ZIP ${CMAKE_BINARY_DIR}/Quillmoss-win64.zip)
add_custom_command(
  OUTPUT ${ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${STAGE} ${ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${STAGE}/Quillmoss.app/Contents/Resources
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:quillmoss> $<TARGET_FILE:quillmoss-capture> ${STAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${QUILLMOSS_SOUNDTRACK} ${STAGE}/Quillmoss.app/Contents/Resources/fif.mod
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/tools/windows/README.txt ${STAGE}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR} ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip Quillmoss
  DEPENDS quillmoss quillmoss-capture ${QUILLMOSS_SOUNDTRACK} ${CMAKE_CURRENT_SOURCE_DIR}/tools/windows/README.txt
  COMMENT "Packing Quillmoss-win64.zip")
add_custom_target(windows_zip ALL DEPENDS ${ZIP})
