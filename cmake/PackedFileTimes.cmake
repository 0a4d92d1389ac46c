# A CPack pre-build script: run after CPack has installed the files into its
# staging folder and before the generator packs them. Gives every staged
# file the time of SOURCE_DATE_EPOCH (which CPackProject.cmake sets from the
# commit when the environment has none), for what stores each file's own
# time: the NSIS installer, and the zip that ZipFileOrder.cmake packs again.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
if(staged)
  execute_process(COMMAND touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} ${staged}
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
