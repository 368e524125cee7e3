# Read by cpack before it builds a package (CPACK_PROJECT_CONFIG_FILE): the
# time that every file and archive member of the package carries, so that
# two builds of one commit are the same bytes. SOURCE_DATE_EPOCH as given,
# or else the time of the source tree's last commit, or else (a tree that is
# no git clone) the time of the changelog's latest entry, as Debian's own
# builds take it.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND git -C "${CPACK_UEBERHOLEN_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
    execute_process(
      COMMAND dpkg-parsechangelog -l "${CPACK_UEBERHOLEN_SOURCE_DIR}/packaging/changelog" -S Timestamp
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
