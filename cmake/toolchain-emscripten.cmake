# WebAssembly with Debian's emscripten: the core and gatecalc-cli, whose
# programs run under node. GMP and MPFR for WebAssembly come from
# scripts/build-wasm-libs, built once a machine and cached outside the tree.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

if(NOT GATECALC_WASM_PREFIX)
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/build-wasm-libs
    OUTPUT_VARIABLE GATECALC_WASM_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "GMP and MPFR for WebAssembly could not be built (scripts/build-wasm-libs)")
  endif()
  set(GATECALC_WASM_PREFIX ${GATECALC_WASM_PREFIX} CACHE PATH "GMP and MPFR built for WebAssembly")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${GATECALC_WASM_PREFIX})
