# Every option of the build. The cross target, UEBERHOLEN_CROSS, is the
# toolchain file's (CrossToolchain.cmake), which CMake reads before the
# project; CMakePresets.json names the build trees made from these.
option(UEBERHOLEN_BUILD_UI "Build the window and the ueberholen program" ON)
option(UEBERHOLEN_BUILD_TESTS "Build the tests" ON)
option(UEBERHOLEN_BUILD_BENCH "Build the benchmarks (needs Google Benchmark)" OFF)
option(UEBERHOLEN_SLOW_TESTS "Also register the slow tests (real X window, packaging)" ON)
option(UEBERHOLEN_FUZZ "Build the libFuzzer target (needs clang)" OFF)
option(UEBERHOLEN_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(UEBERHOLEN_PORTABLE_WIDE
  "128-bit products from 32-bit halves even where the compiler has a 128-bit type (the MSVC path)" OFF)

# Debian's hardening flags (UeberholenHardening.cmake): on by default for a
# native build on a system with dpkg-buildflags, not for the sanitized,
# fuzzing, cross or WebAssembly builds.
set(UEBERHOLEN_DPKG_BUILDFLAGS_DEFAULT OFF)
if(NOT CMAKE_CROSSCOMPILING AND NOT EMSCRIPTEN AND NOT UEBERHOLEN_SANITIZE AND NOT UEBERHOLEN_FUZZ
   AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  find_program(UEBERHOLEN_DPKG_BUILDFLAGS dpkg-buildflags)
  mark_as_advanced(UEBERHOLEN_DPKG_BUILDFLAGS)
  if(UEBERHOLEN_DPKG_BUILDFLAGS)
    set(UEBERHOLEN_DPKG_BUILDFLAGS_DEFAULT ON)
  endif()
endif()
option(UEBERHOLEN_HARDENING "Build with Debian's hardening flags (dpkg-buildflags, hardening=+all)"
       ${UEBERHOLEN_DPKG_BUILDFLAGS_DEFAULT})
