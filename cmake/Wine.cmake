# A Windows build made on Linux runs its programs under Wine: CTest's tests
# and the end-to-end scenarios go through scripts/wine-run, which keeps all
# of Wine's files in the build folder. The tests run in one Wine session
# (wine/tests), which Wine makes on first use; each scenario runs in a
# session of its own, copied from a template (wine/template) that the CTest
# fixture "wine" makes before them (tests/CMakeLists.txt).
set(TESSOLIN_WINE_RUN "${PROJECT_SOURCE_DIR}/scripts/wine-run")
set(TESSOLIN_WINE_DIR "${CMAKE_BINARY_DIR}/wine")
set(TESSOLIN_WINE_TEMPLATE "${TESSOLIN_WINE_DIR}/template")
set(TESSOLIN_WINE_TESTS "${TESSOLIN_WINE_DIR}/tests")
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${TESSOLIN_WINE_RUN}" "${TESSOLIN_WINE_TESTS}")
endif()
