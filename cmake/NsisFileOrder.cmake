# A CPack pre-build script for the NSIS installer: the commands that install
# and delete the staged files, in the order of their names. CPack's own use
# `File /r`, which packs a folder in the order that the file system lists it
# (on ext4 by a hash, on tmpfs newest first), so the same files built on two
# file systems gave two installers.
file(GLOB_RECURSE files RELATIVE "${CPACK_TEMPORARY_DIRECTORY}" "${CPACK_TEMPORARY_DIRECTORY}/*")
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${CPACK_TEMPORARY_DIRECTORY}"
     "${CPACK_TEMPORARY_DIRECTORY}/*")
set(folders "")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}/${entry}")
    list(APPEND folders "${entry}")
  endif()
endforeach()

# windows_path(VAR PATH): PATH with backslashes, as NSIS writes it.
function(windows_path var path)
  string(REPLACE "/" "\\" path "${path}")
  set(${var} "${path}" PARENT_SCOPE)
endfunction()

# Each folder (the top first), then the files directly in it.
set(install "")
foreach(folder "" ${folders})
  windows_path(target "$INSTDIR/${folder}")
  string(REGEX REPLACE "\\\\$" "" target "${target}")
  string(APPEND install "  SetOutPath \"${target}\"\n")
  foreach(file IN LISTS files)
    get_filename_component(parent "${file}" DIRECTORY)
    if(parent STREQUAL folder)
      windows_path(source "${file}")
      string(APPEND install "  File \"\${INST_DIR}\\${source}\"\n")
    endif()
  endforeach()
endforeach()
# The uninstaller: the files, then the folders, the deepest first.
set(delete "")
foreach(file IN LISTS files)
  windows_path(path "${file}")
  string(APPEND delete "  Delete \"$INSTDIR\\${path}\"\n")
endforeach()
set(remove "")
list(REVERSE folders)
foreach(folder IN LISTS folders)
  windows_path(path "${folder}")
  string(APPEND remove "  RMDir \"$INSTDIR\\${path}\"\n")
endforeach()
set(CPACK_NSIS_FULL_INSTALL "${install}  SetOutPath \"$INSTDIR\"")
set(CPACK_NSIS_DELETE_FILES "${delete}")
set(CPACK_NSIS_DELETE_DIRECTORIES "${remove}")
