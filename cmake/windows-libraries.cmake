# The libraries of the Windows build, cross-built as static libraries by
# scripts/build-windows-deps into QUILLMOSS_WINDOWS_DEPS, under the names the
# Linux build gets from pkg-config and CMake. Declared here rather than read
# from pkg-config: SDL's sdl.pc renames main to SDL_main and links SDLmain,
# whose WinMain would send the programs' standard output and error to files
# beside them (the show's console and messages are desktop_windows.cpp's),
# and libmikmod and zlib, built as their Debian sources ship them, have no
# .pc for Windows.
set(QUILLMOSS_WINDOWS_DEPS "" CACHE PATH "the folder scripts/build-windows-deps filled")
set(DEPS ${QUILLMOSS_WINDOWS_DEPS})
foreach(lib libSDL.a libmikmod.a libpng16.a libz.a)
  if(NOT EXISTS ${DEPS}/lib/${lib})
    message(FATAL_ERROR "${DEPS}/lib/${lib} is missing: run scripts/build-windows-deps (make windows does)")
  endif()
endforeach()

add_library(PkgConfig::SDL INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${DEPS}/include/SDL
  INTERFACE_LINK_LIBRARIES "${DEPS}/lib/libSDL.a;user32;gdi32;winmm;dxguid")
# Linked in, not from a DLL: mikmod.h's declarations must say so.
add_library(PkgConfig::MIKMOD INTERFACE IMPORTED)
set_target_properties(PkgConfig::MIKMOD PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${DEPS}/include
  INTERFACE_COMPILE_DEFINITIONS MIKMOD_STATIC
  INTERFACE_LINK_LIBRARIES "${DEPS}/lib/libmikmod.a;dsound;winmm;ole32")
add_library(PNG::PNG INTERFACE IMPORTED)
set_target_properties(PNG::PNG PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${DEPS}/include
  INTERFACE_LINK_LIBRARIES "${DEPS}/lib/libpng16.a;${DEPS}/lib/libz.a")

# Everything in the programs themselves, the C++ runtime and threads included.
add_link_options(-static -static-libgcc -static-libstdc++)
