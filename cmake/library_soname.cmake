# tavrel_library_soname(<library file> <variable>): the SONAME recorded in a
# shared library, for libraries the program loads itself when first needed
# (the loader looks them up by that versioned name, as it would have had the
# program been linked with them).
function(tavrel_library_soname library variable)
  if(NOT CMAKE_OBJDUMP)
    message(FATAL_ERROR "objdump is needed to read the SONAME of ${library}")
  endif()
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library}
    OUTPUT_VARIABLE dump RESULT_VARIABLE status ERROR_QUIET)
  string(REGEX MATCH "SONAME[ \t]+([^ \t\r\n]+)" found "${dump}")
  if(NOT status EQUAL 0 OR NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "cannot read the SONAME of ${library}")
  endif()
  set(${variable} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
