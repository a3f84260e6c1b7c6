# Writes a C++ source that holds one file's bytes as an array, for data the program registers
# itself (a binary resource bundle). Run with cmake -DINPUT=... -DOUTPUT=... -DSYMBOL=... -P.
file(READ "${INPUT}" bytes HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
# Sixteen bytes a line (CMake's expressions have no counted repeat).
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.new"
    "// Generated from ${INPUT}; do not edit.\n"
    "alignas(16) extern const unsigned char ${SYMBOL}[] = {\n${bytes}\n};\n")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
