# AddressSanitizer and UndefinedBehaviorSanitizer, for every target of the
# sanitized build (UEBERHOLEN_SANITIZE) and for the fuzzer (fuzz/), which
# adds libFuzzer to them.
set(UEBERHOLEN_SANITIZER_COMPILE_OPTIONS
  -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
set(UEBERHOLEN_SANITIZER_LINK_OPTIONS -fsanitize=address,undefined)
if(UEBERHOLEN_SANITIZE)
  add_compile_options(${UEBERHOLEN_SANITIZER_COMPILE_OPTIONS})
  add_link_options(${UEBERHOLEN_SANITIZER_LINK_OPTIONS})
endif()
