# A CPack post-build script for the zip: packs the staged files again in the
# order of their names. CPack's archive generator adds them in the order that
# the file system lists a folder (on ext4 by a hash, on tmpfs newest first),
# so the same files built on two file systems gave two zips. The time stamps
# stay those of SOURCE_DATE_EPOCH.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.zip$")
    continue()
  endif()
  # The zip holds the staging folder itself: its names start with its name.
  get_filename_component(parent "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY)
  file(GLOB_RECURSE files RELATIVE "${parent}" "${CPACK_TEMPORARY_DIRECTORY}/*")
  list(SORT files)
  file(REMOVE "${package}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${package}" --format=zip -- ${files}
                  WORKING_DIRECTORY "${parent}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
