# The hardening every Debian package is built with: the flags that
# dpkg-buildflags gives under DEB_BUILD_MAINT_OPTIONS=hardening=+all, for
# every target of the build (the library, the window and the program alike),
# under UEBERHOLEN_HARDENING (UeberholenOptions.cmake has its default).
# Taken from dpkg-buildflags: its preprocessor flags (_FORTIFY_SOURCE=2,
# -Wdate-time), compiler flags (-fstack-protector-strong, -Wformat
# -Werror=format-security) and linker flags (-z relro -z now). Left out of
# them are what the build type and UeberholenPrefixMaps.cmake set
# themselves: -g and the optimisation level, and -ffile-prefix-map, which
# dpkg-buildflags makes for the folder it is called in.
#
# Debian 12's dpkg (1.21) has no stack clash or branch protection features
# yet; the dpkg that has them (1.22) adds -fstack-clash-protection and, on
# amd64, -fcf-protection under hardening=+all. They are added here where
# dpkg-buildflags does not give them, on the processors that dpkg 1.22 gives
# them for.

if(UEBERHOLEN_HARDENING)
  find_program(UEBERHOLEN_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

  # ueberholen_dpkg_buildflags(VARIABLE FLAG): dpkg-buildflags --get FLAG as
  # a list, without -g, -O<level> and the prefix maps.
  function(ueberholen_dpkg_buildflags variable flag)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env --unset=DEB_BUILD_OPTIONS
              DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${UEBERHOLEN_DPKG_BUILDFLAGS} --get ${flag}
      OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(value UNIX_COMMAND "${value}")
    list(FILTER value EXCLUDE REGEX "^-(g|O.*|f(file|debug|macro)-prefix-map=.*)$")
    set(${variable} ${value} PARENT_SCOPE)
  endfunction()

  ueberholen_dpkg_buildflags(cppflags CPPFLAGS)
  ueberholen_dpkg_buildflags(cxxflags CXXFLAGS)
  ueberholen_dpkg_buildflags(ldflags LDFLAGS)
  execute_process(COMMAND dpkg-architecture -qDEB_HOST_ARCH_CPU
                  OUTPUT_VARIABLE cpu OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT "-fstack-clash-protection" IN_LIST cxxflags
     AND cpu MATCHES "^(amd64|arm64|armhf|armel|i386|ppc64el|riscv64|s390x)$")
    list(APPEND cxxflags -fstack-clash-protection)
  endif()
  if(NOT cxxflags MATCHES "-fcf-protection" AND cpu MATCHES "^(amd64|i386)$")
    list(APPEND cxxflags -fcf-protection)
  endif()

  # _FORTIFY_SOURCE needs the optimiser, which a Debug build goes without
  # (glibc then warns, and warnings are errors here).
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${cppflags}>" ${cxxflags})
  add_link_options(${ldflags})
  message(STATUS "Hardening (dpkg-buildflags): ${cppflags} ${cxxflags} ${ldflags}")
endif()
