# SFML, behind the interface target tessolin::sfml: everything of ours links
# that target, so nothing else needs to know which SFML it is or where it
# came from.
#
# Two ways to get it:
# - an installed SFML: version 3 first, then 2.5 (the default);
# - built from an SFML 3 source archive, when TESSOLIN_SFML_ARCHIVE names one
#   (a path or a URL) together with its SHA-256. Only System, Window and
#   Graphics are built, as static libraries.
set(TESSOLIN_SFML_ARCHIVE "" CACHE STRING
    "SFML 3 source archive (path or URL) to build SFML from; empty: use an installed SFML")
set(TESSOLIN_SFML_ARCHIVE_SHA256 "" CACHE STRING "SHA-256 of TESSOLIN_SFML_ARCHIVE")
set(TESSOLIN_FREETYPE_ARCHIVE "" CACHE STRING
    "FreeType source archive (path or URL) for an SFML built from its archive without system libraries")
set(TESSOLIN_FREETYPE_ARCHIVE_SHA256 "" CACHE STRING "SHA-256 of TESSOLIN_FREETYPE_ARCHIVE")
set(TESSOLIN_SFML_REQUIRE_VERSION "" CACHE STRING
    "Fail unless this SFML major version is used (empty: 3 or 2.5, whichever is found)")

add_library(tessolin_sfml INTERFACE)
add_library(tessolin::sfml ALIAS tessolin_sfml)

# Checks that an archive comes with a well-formed hash: what is built from
# it is compiled into the program, so it must be exactly the archive meant.
function(tessolin_check_archive_hash variable)
  if(NOT "${${variable}_SHA256}" MATCHES "^[0-9a-fA-F]+$")
    message(FATAL_ERROR "${variable} is set but ${variable}_SHA256 is not a SHA-256 "
                        "(64 hexadecimal digits): '${${variable}_SHA256}'")
  endif()
  string(LENGTH "${${variable}_SHA256}" length)
  if(NOT length EQUAL 64)
    message(FATAL_ERROR "${variable}_SHA256 must have 64 hexadecimal digits, not ${length}")
  endif()
endfunction()

# A function, so that the settings made for SFML's build (static libraries,
# modules) stay in its scope and do not reach our own targets.
function(tessolin_sfml_from_archive)
  include(FetchContent)
  tessolin_check_archive_hash(TESSOLIN_SFML_ARCHIVE)
  if(TESSOLIN_FREETYPE_ARCHIVE)
    # Declared before SFML declares its own, so this one is used: the first
    # declaration of a name wins.
    tessolin_check_archive_hash(TESSOLIN_FREETYPE_ARCHIVE)
    FetchContent_Declare(Freetype
      URL "${TESSOLIN_FREETYPE_ARCHIVE}"
      URL_HASH SHA256=${TESSOLIN_FREETYPE_ARCHIVE_SHA256}
      DOWNLOAD_EXTRACT_TIMESTAMP ON)
  endif()
  FetchContent_Declare(SFML
    URL "${TESSOLIN_SFML_ARCHIVE}"
    URL_HASH SHA256=${TESSOLIN_SFML_ARCHIVE_SHA256}
    DOWNLOAD_EXTRACT_TIMESTAMP ON)
  set(BUILD_SHARED_LIBS OFF)
  set(SFML_BUILD_AUDIO OFF)
  set(SFML_BUILD_NETWORK OFF)
  set(SFML_BUILD_EXAMPLES OFF)
  set(SFML_BUILD_DOC OFF)
  set(SFML_BUILD_TEST_SUITE OFF)
  FetchContent_MakeAvailable(SFML)
  if(NOT TARGET SFML::Graphics)
    message(FATAL_ERROR "${TESSOLIN_SFML_ARCHIVE} built no SFML::Graphics target: is it an SFML 3 source archive?")
  endif()
  FetchContent_GetProperties(SFML SOURCE_DIR source_dir)
  file(STRINGS "${source_dir}/CMakeLists.txt" project_line REGEX "^project\\(SFML VERSION")
  string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" version "${project_line}")
  set(SFML_VERSION "${version}" PARENT_SCOPE)
endfunction()

if(TESSOLIN_SFML_ARCHIVE)
  tessolin_sfml_from_archive()
  set(TESSOLIN_SFML_ORIGIN "built from the source archive ${TESSOLIN_SFML_ARCHIVE}")
  target_link_libraries(tessolin_sfml INTERFACE SFML::Graphics SFML::Window SFML::System)
else()
  find_package(SFML 3 COMPONENTS Graphics Window System QUIET)
  if(SFML_FOUND)
    target_link_libraries(tessolin_sfml INTERFACE SFML::Graphics SFML::Window SFML::System)
  elseif(TESSOLIN_SFML_REQUIRE_VERSION STREQUAL "3")
    message(FATAL_ERROR "This build needs SFML 3 and none is installed: set TESSOLIN_SFML_ARCHIVE "
                        "to an SFML 3 source archive (a path or a URL) and TESSOLIN_SFML_ARCHIVE_SHA256 "
                        "to its SHA-256, or install SFML 3")
  else()
    find_package(SFML 2.5 COMPONENTS graphics window system REQUIRED)
    target_link_libraries(tessolin_sfml INTERFACE sfml-graphics sfml-window sfml-system)
  endif()
  set(TESSOLIN_SFML_ORIGIN "installed, found in ${SFML_DIR}")
endif()

string(REGEX MATCH "^[0-9]+" TESSOLIN_SFML_MAJOR "${SFML_VERSION}")
if(TESSOLIN_SFML_REQUIRE_VERSION AND NOT TESSOLIN_SFML_MAJOR STREQUAL TESSOLIN_SFML_REQUIRE_VERSION)
  message(FATAL_ERROR "This build needs SFML ${TESSOLIN_SFML_REQUIRE_VERSION}, but SFML "
                      "${SFML_VERSION} (${TESSOLIN_SFML_ORIGIN}) was found")
endif()
message(STATUS "Using SFML ${SFML_VERSION}, ${TESSOLIN_SFML_ORIGIN}")

# On X11 systems the program checks that a display can be opened before it
# makes a window, because SFML aborts the process when it cannot open one.
if(UNIX AND NOT APPLE)
  find_package(X11 REQUIRED)
  set(TESSOLIN_HAVE_X11 ON)
endif()
