# The core's unit tests in the Windows build, run under Wine on the headless
# backend (ctest runs each program through CMAKE_CROSSCOMPILING_EMULATOR,
# which scripts/build-windows sets to Wine). The test files listed in
# tavrel_posix_only_tests exercise POSIX behaviour itself (file modes, links,
# the XDG folders, fontconfig, fork and exec of the Linux program, the
# affinity mask set with sched_setaffinity, SIGPIPE) and stay
# in the Linux build; the test programs of the skin database need its
# stand-in servers (cpp-httplib) and tavrel-skindb, which are Linux-only.
find_package(GTest CONFIG REQUIRED)
include(GoogleTest)

set(tests_dir ${CMAKE_CURRENT_SOURCE_DIR})
set(tavrel_posix_only_tests
  font/font_match_cache_test.cpp
  state/requester_folders_test.cpp
  skin/skin_loading_test.cpp
  screens/draw_test.cpp
  os/file_io_test.cpp
  os/user_folders_test.cpp
  os/standard_output_test.cpp
  os/usable_cores_test.cpp
  os/work_queue_test.cpp)
list(TRANSFORM tavrel_posix_only_tests PREPEND ${tests_dir}/)

foreach(folder os text image font platform state skin screens tools)
  file(GLOB sources CONFIGURE_DEPENDS ${tests_dir}/${folder}/*.cpp)
  list(REMOVE_ITEM sources ${tavrel_posix_only_tests})
  if(NOT sources)
    continue()
  endif()
  set(name tavrel_test_${folder})
  add_executable(${name} ${sources} ${tests_dir}/support/test_support.cpp
    ${tests_dir}/support/skin_fixture.cpp ${tests_dir}/support/bmp_file.cpp
    ${tests_dir}/support/test_process_win32.cpp)
  target_include_directories(${name} PRIVATE ${tests_dir})
  target_link_libraries(${name} PRIVATE tavrel_core tavrel_headless tavrel_cli GTest::gtest
    GTest::gmock GTest::gtest_main PNG::PNG JPEG::JPEG)
  target_compile_definitions(${name} PRIVATE TAVREL_TEST_DATA="${tests_dir}/data"
    TAVREL_TEST_SOURCE="${tests_dir}")
  # The fonts beside the test programs, where the program looks for them.
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_BINARY_DIR}/src/fonts
            ${CMAKE_CURRENT_BINARY_DIR}/fonts)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 300)
endforeach()

# The Win32 window backend on real windows. Windows need a display, which
# ctest's runs do not have: tests/windows/window_program.sh runs it under
# Xvfb.
if(TARGET tavrel_win32)
  add_executable(tavrel_test_win32 ${tests_dir}/win32/win32_backend_test.cpp)
  target_include_directories(tavrel_test_win32 PRIVATE ${tests_dir})
  target_link_libraries(tavrel_test_win32 PRIVATE tavrel_win32 tavrel_core GTest::gtest
    GTest::gtest_main comctl32)
endif()
