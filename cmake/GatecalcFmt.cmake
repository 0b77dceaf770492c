# {fmt}, headers only (FMT_HEADER_ONLY) and the same for every target: the
# shortest text that reads back as a double comes from its one algorithm on
# every toolchain. The build machine's headers (Debian's libfmt-dev) are
# copied into the build tree and used from there, so that a cross compiler
# sees them and no other header of the build machine. No text here is written
# in the user's locale: with a fixed thousands separator {fmt} never reaches
# for std::locale, which would bring all of the C++ library's facets into the
# page's WebAssembly.
find_path(GATECALC_FMT_INCLUDE fmt/format.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(staged ${CMAKE_BINARY_DIR}/fmt/include)
file(COPY ${GATECALC_FMT_INCLUDE}/fmt DESTINATION ${staged})
add_library(gatecalc::fmt INTERFACE IMPORTED GLOBAL)
target_include_directories(gatecalc::fmt INTERFACE ${staged})
target_compile_definitions(gatecalc::fmt INTERFACE FMT_HEADER_ONLY=1 FMT_STATIC_THOUSANDS_SEPARATOR=',')
