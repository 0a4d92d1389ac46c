# Reads NEWS.md, the one place that keeps the version's date and notes, for
# everything that carries them: the metainfo's releases, the manual page's
# date and the Debian package's changelog. Sets
#
#   TESSOLIN_RELEASE_DATE        the top entry's date, YEAR-MONTH-DAY
#   TESSOLIN_RELEASE_EPOCH       that date's midnight UTC, in seconds since 1970
#   TESSOLIN_RELEASES_XML        every entry as a metainfo <release> element
#   TESSOLIN_CHANGELOG_ENTRIES   every entry as a Debian changelog entry
#
# The top entry must be project()'s version. TESSOLIN_DEBIAN_REVISION and
# TESSOLIN_DEBIAN_DISTRIBUTION name the Debian build: on Debian N,
# 1~debNu1 and N's code name, so that one version built for two releases
# has two versions that sort in the order of the releases.

set(news_file "${PROJECT_SOURCE_DIR}/NEWS.md")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${news_file}")
file(READ "${news_file}" news)
# Semicolons in the notes would split CMake's lists, and brackets would
# keep them from splitting: each is held as a private character while the
# text is cut into entries and lines.
string(ASCII 1 semicolon)
string(ASCII 2 open_bracket)
string(ASCII 3 close_bracket)
string(REPLACE ";" "${semicolon}" news "${news}")
string(REPLACE "[" "${open_bracket}" news "${news}")
string(REPLACE "]" "${close_bracket}" news "${news}")
string(REGEX REPLACE "\r?\n" ";" news_lines "${news}")

cmake_host_system_information(RESULT os QUERY DISTRIB_ID DISTRIB_VERSION_ID
                              DISTRIB_VERSION_CODENAME)
list(GET os 0 os_id)
list(GET os 1 os_version)
list(GET os 2 os_codename)
set(TESSOLIN_OS_ID "${os_id}")
set(TESSOLIN_OS_VERSION "${os_version}")
if(os_id STREQUAL "debian" AND os_version MATCHES "^[0-9]+$")
  set(debian_revision "1~deb${os_version}u1")
elseif(os_id AND os_version)
  set(debian_revision "1~${os_id}${os_version}")
else()
  set(debian_revision 1)
endif()
if(NOT os_codename)
  set(os_codename unstable)
endif()
set(TESSOLIN_DEBIAN_REVISION "${debian_revision}" CACHE STRING
    "The Debian revision of the package's version (default: this system's release)")
set(TESSOLIN_DEBIAN_DISTRIBUTION "${os_codename}" CACHE STRING
    "The distribution in the package's changelog (default: this system's code name)")
set(TESSOLIN_PACKAGER "The Tessolin developers <developers@tessolin.org>")

# tessolin_date_epoch(DATE OUT): midnight UTC of YEAR-MONTH-DAY in seconds
# since 1970 (days from the civil date, Howard Hinnant's algorithm).
function(tessolin_date_epoch date out)
  string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" ok "${date}")
  math(EXPR y "${CMAKE_MATCH_1}")
  math(EXPR m "1${CMAKE_MATCH_2} - 100")
  math(EXPR d "1${CMAKE_MATCH_3} - 100")
  if(m LESS_EQUAL 2)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR yoe "${y} - ${era} * 400")
  if(m GREATER 2)
    math(EXPR mp "${m} - 3")
  else()
    math(EXPR mp "${m} + 9")
  endif()
  math(EXPR doy "(153 * ${mp} + 2) / 5 + ${d} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR days "${era} * 146097 + ${doe} - 719468")
  math(EXPR epoch "${days} * 86400")
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()

# The entries: a heading starts one, "- " starts a note, an indented line
# continues it.
set(versions "")
set(TESSOLIN_RELEASES_XML "")
set(TESSOLIN_CHANGELOG_ENTRIES "")
set(version "")
macro(tessolin_news_end_note)
  if(NOT note STREQUAL "")
    string(REPLACE "&" "&amp;" xml "${note}")
    string(REPLACE "<" "&lt;" xml "${xml}")
    string(REPLACE ">" "&gt;" xml "${xml}")
    string(APPEND items_xml "\n          <li>${xml}</li>")
    set(note "")
  endif()
endmacro()
macro(tessolin_news_end_entry)
  tessolin_news_end_note()
  if(NOT version STREQUAL "")
    if(items_xml STREQUAL "")
      message(FATAL_ERROR "NEWS.md: the entry of ${version} has no notes")
    endif()
    tessolin_date_epoch("${date}" epoch)
    # string(TIMESTAMP) reads SOURCE_DATE_EPOCH: the entry's date in the
    # form of RFC 5322, which Debian's changelog uses.
    set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
    string(TIMESTAMP debian_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
    if(saved_epoch STREQUAL "")
      unset(ENV{SOURCE_DATE_EPOCH})
    else()
      set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
    endif()
    string(APPEND TESSOLIN_RELEASES_XML
      "\n    <release version=\"${version}\" date=\"${date}\">"
      "\n      <description>\n        <ul>${items_xml}\n        </ul>\n      </description>"
      "\n    </release>")
    if(NOT TESSOLIN_CHANGELOG_ENTRIES STREQUAL "")
      string(APPEND TESSOLIN_CHANGELOG_ENTRIES "\n")
    endif()
    string(APPEND TESSOLIN_CHANGELOG_ENTRIES
      "tessolin (${version}-${TESSOLIN_DEBIAN_REVISION}) ${TESSOLIN_DEBIAN_DISTRIBUTION}; "
      "urgency=medium\n\n${items_debian}\n -- ${TESSOLIN_PACKAGER}  ${debian_date}\n")
    if(versions STREQUAL "")
      set(TESSOLIN_RELEASE_DATE "${date}")
      set(TESSOLIN_RELEASE_EPOCH "${epoch}")
    endif()
    list(APPEND versions "${version}")
  endif()
endmacro()

set(note "")
foreach(line IN LISTS news_lines)
  if(line MATCHES "^## ")
    tessolin_news_end_entry()
    if(NOT line MATCHES "^## ([0-9]+(\\.[0-9]+)*) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
      message(FATAL_ERROR "NEWS.md: \"${line}\" is not a heading of the form "
                          "\"## VERSION (YEAR-MONTH-DAY)\"")
    endif()
    set(version "${CMAKE_MATCH_1}")
    set(date "${CMAKE_MATCH_3}")
    set(items_xml "")
    set(items_debian "")
  elseif(version STREQUAL "")
    # The introduction before the first entry.
  elseif(line MATCHES "^- (.*)$")
    tessolin_news_end_note()
    set(note "${CMAKE_MATCH_1}")
    string(APPEND items_debian "  * ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  +(.*)$" AND NOT note STREQUAL "")
    string(APPEND note " ${CMAKE_MATCH_1}")
    string(APPEND items_debian "    ${CMAKE_MATCH_1}\n")
  elseif(line STREQUAL "")
    tessolin_news_end_note()
  else()
    message(FATAL_ERROR "NEWS.md, entry ${version}: \"${line}\" is neither a note "
                        "(\"- \") nor its continuation (indented)")
  endif()
endforeach()
tessolin_news_end_entry()

foreach(text TESSOLIN_RELEASES_XML TESSOLIN_CHANGELOG_ENTRIES)
  string(REPLACE "${semicolon}" ";" ${text} "${${text}}")
  string(REPLACE "${open_bracket}" "[" ${text} "${${text}}")
  string(REPLACE "${close_bracket}" "]" ${text} "${${text}}")
endforeach()
if(versions STREQUAL "")
  message(FATAL_ERROR "NEWS.md has no entry: add \"## ${PROJECT_VERSION} (YEAR-MONTH-DAY)\"")
endif()
list(GET versions 0 news_version)
if(NOT news_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "NEWS.md's top entry is ${news_version}, but project() says "
                      "${PROJECT_VERSION}: add the entry of ${PROJECT_VERSION} to NEWS.md")
endif()
