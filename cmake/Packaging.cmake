# Packages made by CPack from the install() rules: on Windows the zip that a
# user unpacks, in the web build the zip of the site that a host publishes,
# elsewhere the Debian package (configure with the package preset for
# Debian's layout). `cpack --preset package`, `cpack --preset windows` or
# `cpack --preset web` makes them.

set(CPACK_PACKAGE_NAME tessolin)
set(CPACK_PACKAGE_VENDOR "The Tessolin developers")
set(CPACK_PACKAGE_CONTACT "${TESSOLIN_PACKAGER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time simulation of sand, rock, water and heat")
set(CPACK_PACKAGE_DESCRIPTION "\
Tessolin is an interactive, real-time material simulation. Paint sand, rock
or water into a 50 x 50 grid with a square brush, heat it, cool it or erase
it, and watch what happens: heat conducts between neighbouring cells, sand
falls and sinks through water and steam, water falls and spreads, steam
rises, and materials change phase at fixed temperatures: water freezes and
boils, rock melts to lava, and sand melts to molten glass that sets to glass.
.
The grid shows material colours or a temperature map, and a readout names
the cell under the mouse.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Time stamps in the packages: SOURCE_DATE_EPOCH when it is set, otherwise
# the time of the commit that is built, and outside a git checkout (a source
# archive) the midnight of NEWS.md's date, so that two builds of one commit
# or one archive give the same package. cpack reads it from its environment.
#
# TESSOLIN_GIT_CHECKOUT: whether the sources are a git checkout of their
# own; a source archive unpacked inside another checkout is not one.
execute_process(COMMAND git rev-parse --show-toplevel
                WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                OUTPUT_VARIABLE git_top OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status ERROR_QUIET)
set(TESSOLIN_GIT_CHECKOUT FALSE)
if(status EQUAL 0 AND IS_DIRECTORY "${git_top}")
  file(REAL_PATH "${git_top}" git_top)
  file(REAL_PATH "${PROJECT_SOURCE_DIR}" source_dir)
  if(git_top STREQUAL source_dir)
    set(TESSOLIN_GIT_CHECKOUT TRUE)
  endif()
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(TESSOLIN_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
elseif(TESSOLIN_GIT_CHECKOUT)
  execute_process(COMMAND git log -1 --format=%ct
                  WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                  OUTPUT_VARIABLE TESSOLIN_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
else()
  message(STATUS "Not a git checkout and no SOURCE_DATE_EPOCH: the packages' time stamps "
                 "are NEWS.md's date, ${TESSOLIN_RELEASE_DATE}")
  set(TESSOLIN_SOURCE_DATE_EPOCH "${TESSOLIN_RELEASE_EPOCH}")
endif()
configure_file("${CMAKE_CURRENT_LIST_DIR}/CPackProject.cmake.in"
               "${PROJECT_BINARY_DIR}/CPackProject.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/CPackProject.cmake")

if(WIN32)
  # tessolin.exe is stripped when it is linked (app/CMakeLists.txt). The zip
  # and the installer (CPack's NSIS generator, set up in CPackProject.cmake.in)
  # hold the same files.
  set(CPACK_GENERATOR ZIP NSIS)
  # The zip: one folder, as the user unpacks it.
  set(CPACK_PACKAGE_FILE_NAME "Tessolin-${PROJECT_VERSION}-windows-x86_64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  # SFML's and FreeType's install rules are not part of ours, but CMake still
  # knows their components: without this the installer would offer them on a
  # components page.
  set(CPACK_MONOLITHIC_INSTALL ON)
  set(TESSOLIN_ZIP "${PROJECT_BINARY_DIR}/${CPACK_PACKAGE_FILE_NAME}.zip")
  set(TESSOLIN_INSTALLER "${PROJECT_BINARY_DIR}/Tessolin-${PROJECT_VERSION}-win64.exe")
  # Where the tests unpack it, and the one folder in it.
  set(TESSOLIN_ZIP_UNPACKED "${PROJECT_BINARY_DIR}/unpacked")
  set(TESSOLIN_ZIP_FOLDER "${TESSOLIN_ZIP_UNPACKED}/${CPACK_PACKAGE_FILE_NAME}")
elseif(EMSCRIPTEN)
  # The site in one folder, as a host unpacks it and publishes it.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "tessolin-${PROJECT_VERSION}-web")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(TESSOLIN_WEB_ZIP "${PROJECT_BINARY_DIR}/${CPACK_PACKAGE_FILE_NAME}.zip")
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # 1~debNu1 on Debian N (cmake/News.cmake): the builds of one version for
  # two releases have two versions, the later release's the greater.
  set(CPACK_DEBIAN_PACKAGE_RELEASE "${TESSOLIN_DEBIAN_REVISION}")
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The libraries found by dpkg-shlibdeps, and the font that ARIAL.TTF links to.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The font's package is the one that holds the file that ARIAL.TTF links
  # to: fonts-liberation2 on Debian 12, fonts-liberation on Debian 13.
  if(TESSOLIN_DEBIAN_PACKAGE)
    execute_process(COMMAND dpkg-query --search "${TESSOLIN_FONT}"
                    OUTPUT_VARIABLE font_owner OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE ":.*" "" font_owner "${font_owner}")
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${font_owner}")
  endif()
  find_program(TESSOLIN_DPKG dpkg)
  if(TESSOLIN_DPKG)
    execute_process(COMMAND "${TESSOLIN_DPKG}" --print-architecture
                    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  set(TESSOLIN_DEB "${PROJECT_BINARY_DIR}/tessolin_${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}_${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}.deb")
endif()

include(CPack)
