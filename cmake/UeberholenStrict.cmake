# Warnings are errors on the project's own targets (not on what CMake or Qt
# generate for them, which is compiled as part of the target all the same and
# is clean under these flags).
#   ueberholen_strict(target [CONVERSIONS])
# CONVERSIONS also rejects every implicit narrowing or change of sign, so
# that in the calculation a value only changes type where the code says so.
function(ueberholen_strict target)
  cmake_parse_arguments(ARG "CONVERSIONS" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  if(ARG_CONVERSIONS)
    target_compile_options(${target} PRIVATE -Wconversion -Wsign-conversion)
  endif()
endfunction()
