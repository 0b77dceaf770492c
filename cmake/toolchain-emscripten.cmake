# WebAssembly with Debian's emscripten: the core and gatecalc-cli, whose
# programs run under node.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
