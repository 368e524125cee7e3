# Warnings are errors on the project's own targets (not on what CMake or Qt
# generate for them, which is compiled as part of the target all the same and
# is clean under these flags).
function(ueberholen_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
