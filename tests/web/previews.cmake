# The preview service of `tavrel-skindb serve --previews` against the real
# programs: its answers, hostile uploads and floods; its page in headless
# Chromium (skipped, exit code 77, without Chromium); and nginx in front of
# the published folder and two preview services.
set(web_dir ${CMAKE_CURRENT_SOURCE_DIR}/web)
set(web_env "XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache")
add_test(NAME web.PreviewService
         COMMAND ${Python3_EXECUTABLE} ${web_dir}/preview_service_test.py
                 $<TARGET_FILE:tavrel-skindb> $<TARGET_FILE:tavrel>)
set_tests_properties(web.PreviewService PROPERTIES TIMEOUT 180 ENVIRONMENT "${web_env}")
add_test(NAME web.PreviewPageInChromium
         COMMAND ${Python3_EXECUTABLE} ${web_dir}/preview_browser.py --tavrel $<TARGET_FILE:tavrel>
                 --skindb $<TARGET_FILE:tavrel-skindb> --shots ${CMAKE_BINARY_DIR}/test-shots/preview)
set_tests_properties(web.PreviewPageInChromium PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77
                     ENVIRONMENT "${web_env}")
add_test(NAME web.PreviewsBehindNginx
         COMMAND ${Python3_EXECUTABLE} ${web_dir}/preview_nginx_test.py $<TARGET_FILE:tavrel>
                 $<TARGET_FILE:tavrel-skindb> ${CMAKE_BINARY_DIR}/test-shots/nginx)
set_tests_properties(web.PreviewsBehindNginx PROPERTIES TIMEOUT 180 SKIP_RETURN_CODE 77
                     ENVIRONMENT "${web_env}")
