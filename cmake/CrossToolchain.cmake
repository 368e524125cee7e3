# Builds the calculation for another machine with Debian's cross compilers
# and runs its tests there through an emulator; the presets
# cross-<triple> (CMakePresets.json) configure build-cross/<triple>/ with it:
#   cmake --preset cross-<triple>
# <triple> is one of aarch64-linux-gnu, i686-linux-gnu, s390x-linux-gnu
# (qemu-user) or x86_64-w64-mingw32 (wine). Programs are linked statically,
# so that the emulator needs no libraries of the other machine.
set(UEBERHOLEN_CROSS "" CACHE STRING "The cross compiler's target triple")
set(triple "${UEBERHOLEN_CROSS}")
# try_compile projects see the choice too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES UEBERHOLEN_CROSS)

if(triple STREQUAL "aarch64-linux-gnu")
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(emulator qemu-aarch64)
elseif(triple STREQUAL "i686-linux-gnu")
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR i686)
  set(emulator qemu-i386)
elseif(triple STREQUAL "s390x-linux-gnu")
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR s390x)
  set(emulator qemu-s390x)
elseif(triple STREQUAL "x86_64-w64-mingw32")
  set(CMAKE_SYSTEM_NAME Windows)
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
  set(emulator wine)
else()
  message(FATAL_ERROR "UEBERHOLEN_CROSS: unknown target '${triple}'")
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  # The POSIX-threads variant of Debian's mingw-w64 compilers.
  set(CMAKE_C_COMPILER ${triple}-gcc-posix)
  set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
else()
  set(CMAKE_C_COMPILER ${triple}-gcc)
  set(CMAKE_CXX_COMPILER ${triple}-g++)
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR ${emulator})

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
