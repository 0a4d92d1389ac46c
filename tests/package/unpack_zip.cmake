# cmake -DCPACK_CONFIG=... -DZIP=... -DDESTINATION=... -P unpack_zip.cmake
# Makes the packages with cpack from the install rules (on Windows the zip
# and the installer), then unpacks the zip into DESTINATION as a user does.
execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" --config "${CPACK_CONFIG}"
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE "${DESTINATION}")
file(ARCHIVE_EXTRACT INPUT "${ZIP}" DESTINATION "${DESTINATION}")
