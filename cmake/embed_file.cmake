# Writes a file's bytes as a C++ array, for a program that carries the file
# inside itself (the libretro core's song):
#   cmake -DIN=FILE -DOUT=FILE.cpp -DNAME=SYMBOL -P embed_file.cmake
# defines `const unsigned char SYMBOL[]` and `const long SYMBOL_SIZE`.
file(READ ${IN} bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n"
       bytes "${bytes}")
file(WRITE ${OUT}.new "// Written by cmake/embed_file.cmake from ${IN}.\n"
     "extern const unsigned char ${NAME}[] = {\n${bytes}};\nextern const long ${NAME}_SIZE = ${size};\n")
file(RENAME ${OUT}.new ${OUT})
