# Warning flags for Gatecalc's own targets (never for third-party code).
function(gatecalc_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Wold-style-cast)
  if(GATECALC_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
