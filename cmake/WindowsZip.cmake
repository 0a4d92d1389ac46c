# The zip that a Windows user downloads, unpacks and starts: one folder with
# tessolin.exe (without its symbol table), the font and the icons from the
# run folder, a README and the licences of everything the program bundles:
# the font, SFML and FreeType (from their source archives) and the MinGW-w64
# runtime that is linked into the program. `cmake --build <dir> --target
# tessolin_zip` makes it; it is part of the default build.
if(NOT TESSOLIN_SFML_FROM_SOURCE)
  message(STATUS "No Windows zip: it carries the licences of SFML and FreeType from their "
                 "source archives, and this build uses an installed SFML")
  return()
endif()

include(FetchContent)
FetchContent_GetProperties(SFML SOURCE_DIR sfml_source)
FetchContent_GetProperties(Freetype SOURCE_DIR freetype_source)
if(NOT freetype_source)
  message(FATAL_ERROR "The Windows zip needs FreeType's licence, and this SFML was not built "
                      "with FreeType from its sources (SFML_USE_SYSTEM_DEPS=OFF)")
endif()

set(TESSOLIN_FONT_LICENSE_FILE "" CACHE FILEPATH
    "Licence of the font for the Windows zip (empty: Debian's copyright file of Liberation Sans)")
set(font_license "${TESSOLIN_FONT_LICENSE_FILE}")
if(NOT font_license)
  if(TESSOLIN_FONT_FILE)
    message(FATAL_ERROR "The Windows zip carries the licence of its font: name the licence of "
                        "${TESSOLIN_FONT_FILE} with -DTESSOLIN_FONT_LICENSE_FILE=/path/to/licence")
  endif()
  find_file(TESSOLIN_LIBERATION_LICENSE NAMES copyright
    PATHS /usr/share/doc/fonts-liberation2 /usr/share/doc/fonts-liberation
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT TESSOLIN_LIBERATION_LICENSE)
    message(FATAL_ERROR "The Windows zip carries the font's licence and Liberation Sans's is "
                        "missing (Debian: /usr/share/doc/fonts-liberation2/copyright); name it "
                        "with -DTESSOLIN_FONT_LICENSE_FILE=/path/to/licence")
  endif()
  set(font_license "${TESSOLIN_LIBERATION_LICENSE}")
endif()
find_file(TESSOLIN_MINGW_RUNTIME_LICENSE NAMES copyright
  PATHS /usr/share/doc/mingw-w64-common /usr/share/licenses/mingw-w64-headers
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TESSOLIN_MINGW_RUNTIME_LICENSE)
  message(FATAL_ERROR "The Windows zip carries the licence of the MinGW-w64 runtime linked into "
                      "the program (Debian: /usr/share/doc/mingw-w64-common/copyright), and it "
                      "is missing: set TESSOLIN_MINGW_RUNTIME_LICENSE to it")
endif()

set(TESSOLIN_ZIP_NAME "Tessolin-${PROJECT_VERSION}-windows-x86_64")
set(TESSOLIN_ZIP "${CMAKE_BINARY_DIR}/${TESSOLIN_ZIP_NAME}.zip")
set(package_dir "${CMAKE_BINARY_DIR}/package")
# The folder that is packed, as a user unpacks it.
set(TESSOLIN_ZIP_FOLDER "${package_dir}/${TESSOLIN_ZIP_NAME}")
set(stage "${TESSOLIN_ZIP_FOLDER}")
set(licences "${stage}/licences")

# Windows' own editors expect CR LF line ends.
set(readme "${CMAKE_CURRENT_BINARY_DIR}/README.txt")
configure_file("${PROJECT_SOURCE_DIR}/assets/windows/README.txt" "${readme}" @ONLY
               NEWLINE_STYLE CRLF)

set(run_files
  "${TESSOLIN_RUN_DIR}/ARIAL.TTF"
  "${TESSOLIN_RUN_DIR}/heat_element.png"
  "${TESSOLIN_RUN_DIR}/cool_element.png"
  "${TESSOLIN_RUN_DIR}/none_element.png")
add_custom_command(OUTPUT "${TESSOLIN_ZIP}"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${package_dir}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${licences}"
  COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:tessolin>" ${run_files} "${readme}" "${stage}"
  COMMAND "${CMAKE_STRIP}" --strip-all "${stage}/$<TARGET_FILE_NAME:tessolin>"
  COMMAND "${CMAKE_COMMAND}" -E copy "${font_license}" "${licences}/font-Liberation-Sans.txt"
  COMMAND "${CMAKE_COMMAND}" -E copy "${sfml_source}/license.md" "${licences}/SFML.md"
  COMMAND "${CMAKE_COMMAND}" -E copy "${freetype_source}/docs/FTL.TXT" "${licences}/FreeType-FTL.txt"
  COMMAND "${CMAKE_COMMAND}" -E copy "${TESSOLIN_MINGW_RUNTIME_LICENSE}"
          "${licences}/MinGW-w64-runtime.txt"
  COMMAND "${CMAKE_COMMAND}" -E chdir "${package_dir}"
          "${CMAKE_COMMAND}" -E tar cf "${TESSOLIN_ZIP}" --format=zip "${TESSOLIN_ZIP_NAME}"
  DEPENDS tessolin tessolin_assets ${run_files} "${readme}" "${font_license}"
          "${TESSOLIN_MINGW_RUNTIME_LICENSE}"
  COMMENT "Packing ${TESSOLIN_ZIP_NAME}.zip"
  VERBATIM)
add_custom_target(tessolin_zip ALL DEPENDS "${TESSOLIN_ZIP}")
