# Read by ctest after the lists of the test programs' tests (a
# TEST_INCLUDE_FILES entry of tests/): every test of a suite named here runs
# threads of its own and gets the label "threaded", which the
# ThreadSanitizer stage of scripts/test selects. A new threaded suite is one
# more name here. (The Qt backend's tests are all labelled where they are
# found, in tests/qt/.)
set(tavrel_threaded_suites
  RenderThreadTest RenderPause EditorRenderThread  # the render thread's handshakes
  ModuleFrame                                      # a module drawing on the render thread
  Capture                                          # screenshots hold the render thread
  Program                                          # the whole program, render thread included
  FontTest FontMatchCache FontconfigStamp          # fonts opened ahead, their remembered matches
  HttpClient BrowserTest PublishedBrowser          # the skin database's loader threads
  BackgroundBrowser                                # installs and cancels on the loader thread
  ServeHostile                                     # tavrel-skindb serve's event loops and watchdog
  ServeAnswers                                     # its request log's writers and flusher
  ZlibCompressInPieces)                            # PNG compressed on several threads
list(JOIN tavrel_threaded_suites "|" tavrel_threaded_pattern)

get_cmake_property(tavrel_variables VARIABLES)
foreach(tavrel_list IN LISTS tavrel_variables)
  if(NOT tavrel_list MATCHES "^tavrel_test_.*_TESTS$")
    continue()
  endif()
  foreach(tavrel_test IN LISTS ${tavrel_list})
    # Names are SUITE.TEST, or PREFIX/SUITE.TEST/SUFFIX for parameterised ones.
    if(tavrel_test MATCHES "^([^/]*/)?(${tavrel_threaded_pattern})\\.")
      set_tests_properties("${tavrel_test}" PROPERTIES LABELS threaded)
    endif()
  endforeach()
  unset(${tavrel_list})  # each list is labelled once, in its own directory
endforeach()
