# SFML: version 3 first, then 2.5. Everything of ours links the interface
# target tessolin::sfml, so nothing else needs to know which one was found.
find_package(SFML 3 COMPONENTS Graphics Window System QUIET)
add_library(tessolin_sfml INTERFACE)
add_library(tessolin::sfml ALIAS tessolin_sfml)
if(SFML_FOUND)
  message(STATUS "Using SFML ${SFML_VERSION}")
  target_link_libraries(tessolin_sfml INTERFACE SFML::Graphics SFML::Window SFML::System)
else()
  find_package(SFML 2.5 COMPONENTS graphics window system REQUIRED)
  message(STATUS "Using SFML ${SFML_VERSION}")
  target_link_libraries(tessolin_sfml INTERFACE sfml-graphics sfml-window sfml-system)
endif()

# On X11 systems the program checks that a display can be opened before it
# makes a window, because SFML aborts the process when it cannot open one.
if(UNIX AND NOT APPLE)
  find_package(X11 REQUIRED)
  set(TESSOLIN_HAVE_X11 ON)
endif()
