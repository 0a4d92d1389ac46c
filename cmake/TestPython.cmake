# TESSOLIN_PYTHON: the Python that the test scripts run on, the first
# python3 on the PATH that has Pillow (Debian: python3-pil), which they read,
# grab and compare pictures with.
function(tessolin_python_has_pillow result candidate)
  execute_process(COMMAND "${candidate}" -c "import PIL.ImageGrab"
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
find_program(TESSOLIN_PYTHON NAMES python3 VALIDATOR tessolin_python_has_pillow)
if(NOT TESSOLIN_PYTHON)
  message(FATAL_ERROR "The tests need Python 3 with Pillow (Debian: python3-pil)")
endif()
