# WebAssembly with emscripten. A CalcFailure is a C++ exception, which
# emscripten does not catch unless asked to: exceptions are on for every
# target, as WebAssembly's own (node 20 and the page's browsers run them),
# not emscripten's JavaScript emulation, which wraps every call that may
# throw. No target may use Asyncify, which does not go with them.
if(EMSCRIPTEN)
  add_compile_options(-fwasm-exceptions)
  add_link_options(-fwasm-exceptions)
endif()

# gatecalc_node_program(target): a program that runs under node as a native
# one does: on the machine's file system and current folder (NODERAWFS), with
# its exit status, and with the wasm inside the .js file (node 20's fetch
# cannot load emscripten 3.1.6's separate .wasm file). The include files are
# written with node's own file calls (src/node). No-op elsewhere.
function(gatecalc_node_program target)
  if(EMSCRIPTEN)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/node/node_include_files.cpp)
    target_link_options(${target} PRIVATE
      -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sSINGLE_FILE=1
      --js-library=${PROJECT_SOURCE_DIR}/src/node/node_include_files.js)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/src/node/node_include_files.js)
  endif()
endfunction()
