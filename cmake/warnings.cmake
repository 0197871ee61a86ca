# The one set of warnings, given to each of the project's own targets (and so
# never to anything else a build might compile).
function(polycalc_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<BOOL:${POLYCALC_WERROR}>:-Werror>)
endfunction()
