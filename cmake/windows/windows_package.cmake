# The Windows program's folder as it is installed: tavrel.exe, the font it
# always draws with and its licence. `cmake --install BUILD --prefix DIR`
# lays it out in DIR; the installer and the portable ZIP hold the same files.
set(liberation_dir /usr/share/fonts/truetype/liberation2)
set(liberation_fonts ${liberation_dir}/LiberationSans-Regular.ttf
  ${liberation_dir}/LiberationSans-Bold.ttf)
set(liberation_licence /usr/share/doc/fonts-liberation2/copyright)
foreach(file IN LISTS liberation_fonts ITEMS ${liberation_licence})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: scripts/setup windows installs fonts-liberation2")
  endif()
endforeach()
# The same files beside the program in the build folder, so the built
# tavrel.exe runs where it was built.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/src/fonts)
file(COPY ${liberation_fonts} DESTINATION ${PROJECT_BINARY_DIR}/src/fonts)
configure_file(${liberation_licence} ${PROJECT_BINARY_DIR}/src/fonts/LICENSE-LiberationSans.txt COPYONLY)

install(TARGETS tavrel RUNTIME DESTINATION . COMPONENT tavrel)
if(TARGET tavrel-gui)
  install(TARGETS tavrel-gui RUNTIME DESTINATION . COMPONENT tavrel)
endif()
install(FILES ${liberation_fonts} DESTINATION fonts COMPONENT tavrel)
install(FILES ${liberation_licence} DESTINATION fonts RENAME LICENSE-LiberationSans.txt
        COMPONENT tavrel)
install(FILES sdk/tavrel_module.h DESTINATION sdk COMPONENT tavrel)
