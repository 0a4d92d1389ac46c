# One place for the warnings that every target of ours gets.
function(tessolin_set_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall              # the common set
    -Wextra            # unused parameters, missing initialisers, sign compares
    -Wpedantic         # anything outside ISO C++
    -Wconversion       # implicit narrowing, e.g. float to int or int64 to int32
    -Wsign-conversion  # signed/unsigned mix-ups in indexes and sizes
    -Wshadow           # a local hiding a member or an outer local
    -Wnon-virtual-dtor # polymorphic classes without a virtual destructor
    -Wold-style-cast   # C casts that hide what kind of conversion happens
    -Wcast-align       # casts that raise the alignment requirement
    -Wnull-dereference # paths the optimiser proves dereference null
    -Wdouble-promotion # float silently widened to double
    -Wimplicit-fallthrough)
  if(TESSOLIN_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
