# Build paths: the source and build folders are mapped to fixed names in the
# debug information and in __FILE__, so that a build does not depend on the
# folder it was made in (not in the sanitized and fuzzing builds, whose
# reports name the files where they are).
if(CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$" AND NOT UEBERHOLEN_SANITIZE AND NOT UEBERHOLEN_FUZZ)
  add_compile_options(
    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
endif()
