// The object that carries the test programs' precompiled headers (tests/CMakeLists.txt,
// KerforaTestPch); the headers themselves are the whole of it.
