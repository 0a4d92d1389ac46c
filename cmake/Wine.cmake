# A Windows build made on Linux runs its programs under Wine: CTest's tests
# and the end-to-end scenarios go through scripts/wine-run, which keeps all
# of Wine's files in the build folder. The prefix is made once, as a
# template that nothing runs in; the tests and each scenario run in copies
# of it, each its own Wine session.
set(TESSOLIN_WINE_RUN "${PROJECT_SOURCE_DIR}/scripts/wine-run")
set(TESSOLIN_WINE_DIR "${CMAKE_BINARY_DIR}/wine")
set(TESSOLIN_WINE_TEMPLATE "${TESSOLIN_WINE_DIR}/template")
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      "${TESSOLIN_WINE_RUN}" --from "${TESSOLIN_WINE_TEMPLATE}" "${TESSOLIN_WINE_DIR}/tests")
endif()
