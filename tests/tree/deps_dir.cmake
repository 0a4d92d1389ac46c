# The folder of the pinned source archives, as the configure step's advice
# says to give it: on cmake's command line for a new build folder, and from
# the environment for one that has cached another. Each configure stops at
# the missing archive; its message must name the folder that was given and
# both ways to give one.
#
#   cmake -DSOURCE=<checkout> -DWORK=<empty folder> -P deps_dir.cmake

set(build "${WORK}/build")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# configure(ENVIRONMENT_VALUE|- FOLDER ARG...): configures the build folder
# with TESSOLIN_DEPS_DIR in the environment (or, for "-", unset) and checks
# that the configure stopped at the SFML archive in FOLDER.
function(configure environment folder)
  if(environment STREQUAL "-")
    set(env --unset=TESSOLIN_DEPS_DIR)
  else()
    set(env "TESSOLIN_DEPS_DIR=${environment}")
  endif()
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env ${env}
            "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${build}" -DTESSOLIN_SFML_FROM_SOURCE=ON ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # CMake wraps a long message; read it as one line.
  string(REGEX REPLACE "[ \n]+" " " text "${out}${err}")
  if(environment STREQUAL "-")
    set(how "no TESSOLIN_DEPS_DIR in the environment")
  else()
    set(how "TESSOLIN_DEPS_DIR=${environment} in the environment")
  endif()
  if(ARGN)
    string(APPEND how ", ${ARGN}")
  endif()
  if(status EQUAL 0)
    message(FATAL_ERROR "${how}: the configure step did not stop at the missing archive")
  endif()
  string(FIND "${text}" "The source archive ${folder}/SFML-" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${how}: the configure step did not name the archive in ${folder}:\n${out}${err}")
  endif()
  foreach(advice "TESSOLIN_DEPS_DIR=/that/folder" "-DTESSOLIN_DEPS_DIR=/that/folder")
    string(FIND "${text}" "${advice}" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "${how}: the message does not name ${advice}:\n${out}${err}")
    endif()
  endforeach()
  message(STATUS "${how}: stopped at the archive in ${folder}")
endfunction()

configure(- "${WORK}/named-on-the-command-line" "-DTESSOLIN_DEPS_DIR=${WORK}/named-on-the-command-line")
# The cache holds the first folder; the environment's replaces it.
configure("${WORK}/named-in-the-environment" "${WORK}/named-in-the-environment")
configure("${WORK}/named-again" "${WORK}/named-again")
# Without the environment, the cached folder stays, and -D replaces it.
configure(- "${WORK}/named-again")
configure(- "${WORK}/named-last" "-DTESSOLIN_DEPS_DIR=${WORK}/named-last")
