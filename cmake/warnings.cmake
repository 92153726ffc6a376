# The warning flags of the build: one INTERFACE library, tavrel_warnings, that
# every target compiled from this project's sources links (PRIVATE). The
# top-level CMakeLists.txt calls tavrel_link_warnings() once at its end, so a
# target added anywhere (libraries, executables, tests, benchmarks, fuzz
# targets, modules) gets the same flags without anyone remembering them.
#
# The set, each for the faults it catches (all clean in the tree with gcc 12
# and clang 14; system headers, i.e. Qt, GoogleTest, are not checked):
#   -Wall -Wextra           uninitialised and unused values, sign comparisons,
#                           missing initialisers, switch fall-through (gcc)
#   -Wpedantic              non-standard extensions (the SDK header must stay
#                           plain C99 and C++, modules are built by others)
#   -Wshadow                a local that hides a member or an outer variable,
#                           so the wrong one is read or written
#   -Wcast-qual             a cast that drops const and lets read-only data
#                           be written
#   -Wformat=2              printf-style calls with a wrong argument type or
#                           a format that is not a literal
#   -Wimplicit-fallthrough  a case that runs into the next one (clang has it
#                           in neither -Wall nor -Wextra)
#   -Wnon-virtual-dtor      (C++) an interface deleted through its base
#                           without a virtual destructor
#   -Woverloaded-virtual    (C++) a method whose signature drifted away from
#                           the virtual it meant to override, hiding it
#   -Wduplicated-cond       (gcc) an if / else-if chain testing the same
#                           condition twice, so one branch never runs
# Left out on purpose: -Wconversion and -Wold-style-cast (churn over working
# code; the SDK header is C), -Wlogical-op (flags the portable
# `errno == EAGAIN || errno == EWOULDBLOCK`), -Wnull-dereference (reports
# inlined library code), -Wuseless-cast (depends on what int64_t is).
option(TAVREL_WERROR "Treat compiler warnings as errors (scripts/test turns it on)" OFF)

add_library(tavrel_warnings INTERFACE)
target_compile_options(tavrel_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wcast-qual -Wformat=2 -Wimplicit-fallthrough
  $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Woverloaded-virtual>
  $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wduplicated-cond>
  $<$<COMPILE_LANG_AND_ID:C,GNU>:-Wduplicated-cond>
  $<$<BOOL:${TAVREL_WERROR}>:-Werror>)
# Under the sanitizers gcc's flow analysis reports false positives in inlined
# library code (std::regex, std::string::assign), as gcc's manual warns; the
# release build checks the same code without them. scripts/test therefore
# builds the gcc sanitizer trees without TAVREL_WERROR, the clang fuzz tree
# with it.
if(TAVREL_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(tavrel_warnings INTERFACE -Wno-maybe-uninitialized -Wno-restrict)
endif()

# tavrel_link_warnings([folder]): links tavrel_warnings into every library,
# module and executable defined in the folder and its sub-folders.
function(tavrel_link_warnings)
  set(folder ${PROJECT_SOURCE_DIR})
  if(ARGC GREATER 0)
    set(folder ${ARGV0})
  endif()
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE tavrel_warnings)
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    tavrel_link_warnings(${subfolder})
  endforeach()
endfunction()
