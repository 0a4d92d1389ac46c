# A CPack post-build script for the Debian package: gives it the
# Installed-Size that its files add up to, as dpkg-gencontrol counts it
# (each file and link its size rounded up to a KiB, each directory 1 KiB),
# and builds it again with dpkg-deb. CPack adds up the sizes that the file
# system reports, a directory's among them: 4 KiB on ext4, a few bytes on
# tmpfs, so the same sources built on two file systems gave two packages.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(root "${CPACK_TOPLEVEL_DIRECTORY}/installed-size")
  file(REMOVE_RECURSE "${root}")
  execute_process(COMMAND dpkg-deb --raw-extract "${deb}" "${root}" COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${root}" "${root}/*")
  set(kib 1)  # the root folder
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^DEBIAN(/|$)")
      continue()
    endif()
    set(path "${root}/${entry}")
    if(IS_SYMLINK "${path}")
      file(READ_SYMLINK "${path}" target)
      string(LENGTH "${target}" bytes)
    elseif(IS_DIRECTORY "${path}")
      set(bytes 1024)
    else()
      file(SIZE "${path}" bytes)
    endif()
    math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
  endforeach()
  file(READ "${root}/DEBIAN/control" control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
  file(WRITE "${root}/DEBIAN/control" "${control}")
  # The same compression as CPack's; the time stamps are SOURCE_DATE_EPOCH's.
  execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build "${root}" "${deb}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${root}")
  message(STATUS "${deb}: Installed-Size ${kib} KiB")
endforeach()
