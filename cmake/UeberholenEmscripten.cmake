# The web edition: the library compiled to WebAssembly. Its errors are C++
# exceptions, which Emscripten disables catching of by default. They are
# caught by Emscripten's JavaScript-based scheme: a call that may throw
# inside a try block goes through a JavaScript trampoline, and the .wasm
# holds no exception-handling instructions. WebAssembly's own exception
# handling (-fwasm-exceptions) is emitted by Emscripten 3.1.6 in its legacy
# form (try, catch, delegate, rethrow), which engines deprecate, and
# Debian 12's wasm-opt cannot translate it to the standard try_table.
# The page's module adds its own link options (web/CMakeLists.txt).
if(EMSCRIPTEN)
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
  # The module is part of the page's first response, so its bytes count
  # more than its start: the table of powers of ten is made as it starts
  # (about 0.4 ms) rather than carried as 6.9 KB of data.
  add_compile_definitions(UEBERHOLEN_POWERS_AT_START)
  # Optimised across the library's files at the link: 1.5 KB less with
  # brotli, the library's small functions inlined into their callers and
  # what the page does not call left out.
  add_compile_options(-flto)
  add_link_options(-flto)
  # The optimising link runs node scripts that need the acorn module Debian
  # installs for its own node.
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()
