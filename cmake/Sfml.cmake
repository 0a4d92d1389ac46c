# SFML, behind the interface target tessolin::sfml: everything of ours links
# that target, so nothing else needs to know which SFML it is or where it
# came from.
#
# Two ways to get it, chosen by TESSOLIN_SFML_FROM_SOURCE:
# - OFF: an installed SFML, version 3 first, then 2.5;
# - ON: SFML 3 built from its pinned source archive (only System, Window and
#   Graphics, as static libraries), with FreeType from its pinned archive
#   when SFML is told to build its dependencies itself
#   (SFML_USE_SYSTEM_DEPS=OFF, as the Windows build does).

# The pinned source archives: version, file and SHA-256, named here once.
# FetchContent checks each archive against its hash before it unpacks it.
set(TESSOLIN_SFML_SOURCE_VERSION 3.0.2)
set(TESSOLIN_SFML_SOURCE_FILE SFML-3.0.2.tar.gz)
set(TESSOLIN_SFML_SOURCE_SHA256 f73493697d5b719d2ac1e30eedbbe0b86fa2816e86f0c22043cd41d5fd10ec5f)
set(TESSOLIN_FREETYPE_SOURCE_VERSION 2.13.2)
set(TESSOLIN_FREETYPE_SOURCE_FILE freetype-2.13.2.tar.gz)
set(TESSOLIN_FREETYPE_SOURCE_SHA256 751ae640a150a28bb0ddc5296e19bb64f54b6d60020c6de02109a1c3d813050d)

option(TESSOLIN_SFML_FROM_SOURCE
       "Build SFML ${TESSOLIN_SFML_SOURCE_VERSION} from its pinned source archive instead of using an installed SFML"
       OFF)
# The folder of the pinned archives: TESSOLIN_DEPS_DIR from the environment
# whenever it is set, in a new build folder or one that has cached another;
# otherwise the cache variable (-DTESSOLIN_DEPS_DIR=), by default
# ../shared/deps beside the checkout.
set(deps_doc "Folder that holds the pinned source archives (${TESSOLIN_SFML_SOURCE_FILE}, ${TESSOLIN_FREETYPE_SOURCE_FILE})")
if(DEFINED ENV{TESSOLIN_DEPS_DIR})
  if(DEFINED CACHE{TESSOLIN_DEPS_DIR} AND NOT "$CACHE{TESSOLIN_DEPS_DIR}" STREQUAL "$ENV{TESSOLIN_DEPS_DIR}")
    message(STATUS "TESSOLIN_DEPS_DIR from the environment, $ENV{TESSOLIN_DEPS_DIR}, "
                   "replaces the cached $CACHE{TESSOLIN_DEPS_DIR}")
  endif()
  set(TESSOLIN_DEPS_DIR "$ENV{TESSOLIN_DEPS_DIR}" CACHE PATH "${deps_doc}" FORCE)
else()
  set(TESSOLIN_DEPS_DIR "${PROJECT_SOURCE_DIR}/../shared/deps" CACHE PATH "${deps_doc}")
endif()
# Another copy of an archive, a path or a URL (the upstream release, say),
# with its own hash.
set(TESSOLIN_SFML_URL "" CACHE STRING
    "SFML's source archive, a path or URL (empty: ${TESSOLIN_SFML_SOURCE_FILE} in TESSOLIN_DEPS_DIR)")
set(TESSOLIN_SFML_SHA256 "${TESSOLIN_SFML_SOURCE_SHA256}" CACHE STRING "SHA-256 of SFML's source archive")
set(TESSOLIN_FREETYPE_URL "" CACHE STRING
    "FreeType's source archive, a path or URL (empty: ${TESSOLIN_FREETYPE_SOURCE_FILE} in TESSOLIN_DEPS_DIR)")
set(TESSOLIN_FREETYPE_SHA256 "${TESSOLIN_FREETYPE_SOURCE_SHA256}" CACHE STRING
    "SHA-256 of FreeType's source archive")

add_library(tessolin_sfml INTERFACE)
add_library(tessolin::sfml ALIAS tessolin_sfml)

# tessolin_declare_archive(NAME URL SHA256 FILE): declares NAME's archive,
# the pinned FILE in TESSOLIN_DEPS_DIR unless URL names another.
function(tessolin_declare_archive name url sha256 file)
  if(NOT url)
    set(url "${TESSOLIN_DEPS_DIR}/${file}")
    if(NOT EXISTS "${url}")
      message(FATAL_ERROR "The source archive ${url} is missing. Name the folder that holds "
                          "${file} in the environment, TESSOLIN_DEPS_DIR=/that/folder (it "
                          "replaces a folder that a build folder has cached), or on cmake's "
                          "command line, -DTESSOLIN_DEPS_DIR=/that/folder (when the environment "
                          "names none)")
    endif()
  endif()
  FetchContent_Declare(${name} URL "${url}" URL_HASH SHA256=${sha256} DOWNLOAD_EXTRACT_TIMESTAMP ON)
endfunction()

# A function, so that the settings made for SFML's build (static libraries,
# modules) stay in its scope and do not reach our own targets.
function(tessolin_sfml_from_source)
  include(FetchContent)
  if(DEFINED SFML_USE_SYSTEM_DEPS AND NOT SFML_USE_SYSTEM_DEPS)
    # Declared before SFML declares its own, so this one is used: the first
    # declaration of a name wins.
    tessolin_declare_archive(Freetype "${TESSOLIN_FREETYPE_URL}" "${TESSOLIN_FREETYPE_SHA256}"
                             "${TESSOLIN_FREETYPE_SOURCE_FILE}")
  endif()
  tessolin_declare_archive(SFML "${TESSOLIN_SFML_URL}" "${TESSOLIN_SFML_SHA256}"
                           "${TESSOLIN_SFML_SOURCE_FILE}")
  set(BUILD_SHARED_LIBS OFF)
  set(SFML_BUILD_AUDIO OFF)
  set(SFML_BUILD_NETWORK OFF)
  set(SFML_BUILD_EXAMPLES OFF)
  set(SFML_BUILD_DOC OFF)
  set(SFML_BUILD_TEST_SUITE OFF)
  # Unpacked and added by hand rather than by FetchContent_MakeAvailable, to
  # add it EXCLUDE_FROM_ALL: what our programs need of it is built, and its
  # own install rules (headers, static libraries) stay out of ours.
  FetchContent_GetProperties(SFML)
  if(NOT sfml_POPULATED)
    FetchContent_Populate(SFML)
  endif()
  add_subdirectory("${sfml_SOURCE_DIR}" "${sfml_BINARY_DIR}" EXCLUDE_FROM_ALL)
  get_directory_property(version DIRECTORY "${sfml_SOURCE_DIR}" DEFINITION PROJECT_VERSION)
  set(SFML_VERSION "${version}" PARENT_SCOPE)
endfunction()

if(TESSOLIN_SFML_FROM_SOURCE)
  tessolin_sfml_from_source()
  set(origin "built from its source archive")
  target_link_libraries(tessolin_sfml INTERFACE SFML::Graphics SFML::Window SFML::System)
else()
  find_package(SFML 3 COMPONENTS Graphics Window System QUIET)
  if(SFML_FOUND)
    target_link_libraries(tessolin_sfml INTERFACE SFML::Graphics SFML::Window SFML::System)
  else()
    find_package(SFML 2.5 COMPONENTS graphics window system REQUIRED)
    target_link_libraries(tessolin_sfml INTERFACE sfml-graphics sfml-window sfml-system)
  endif()
  set(origin "installed, found in ${SFML_DIR}")
endif()
message(STATUS "Using SFML ${SFML_VERSION}, ${origin}")
