# CPack's step between staging and packing (CPACK_PRE_BUILD_SCRIPTS): adds
# to each package's staged files what Debian expects of every package,
#   usr/share/doc/PACKAGE/copyright      packaging/debian/copyright,
#   usr/share/doc/PACKAGE/changelog.gz   packaging/debian/changelog, whose
#                                        latest entry must be this version,
# strips the programs (their debug information and the .comment and .note
# sections, as Debian strips its programs) and compresses the manual pages
# (gzip -9n: no name, no time stamp, so the same pages give the same bytes).
# tavrel-gui, which tavrel starts for its window, shares tavrel's page.
cmake_minimum_required(VERSION 3.25)

function(tavrel_gzip file)
  execute_process(COMMAND gzip -9n -f "${file}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${file} failed: ${rc}")
  endif()
endfunction()

# The latest entry of the changelog names the version being packed.
file(STRINGS "${CPACK_TAVREL_DEBIAN_DIR}/changelog" first LIMIT_COUNT 1)
if(NOT first MATCHES "^tavrel \\(([^)]+)\\) ")
  message(FATAL_ERROR "${CPACK_TAVREL_DEBIAN_DIR}/changelog: the first line is not a Debian "
                      "changelog entry's (\"tavrel (VERSION) DISTRIBUTION; urgency=...\")")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL CPACK_PACKAGE_VERSION)
  message(FATAL_ERROR "${CPACK_TAVREL_DEBIAN_DIR}/changelog: the latest entry is for version "
                      "${CMAKE_MATCH_1}, the packages are version ${CPACK_PACKAGE_VERSION}: "
                      "add an entry for ${CPACK_PACKAGE_VERSION} at its top")
endif()

find_program(strip_program NAMES strip REQUIRED)
function(tavrel_strip file)
  execute_process(COMMAND "${strip_program}" --remove-section=.comment --remove-section=.note
                          "${file}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "strip ${file} failed: ${rc}")
  endif()
endfunction()

set(mode_644 OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(mode_755 ${mode_644} OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)

foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER "${component}" upper)
  set(package "${CPACK_DEBIAN_${upper}_PACKAGE_NAME}")
  set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}")
  if(NOT IS_DIRECTORY "${usr}")
    message(FATAL_ERROR "nothing was staged for ${package} in ${usr}")
  endif()

  file(GLOB programs "${usr}/bin/*")
  foreach(program IN LISTS programs)
    file(READ "${program}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46" AND NOT IS_SYMLINK "${program}")
      tavrel_strip("${program}")
    endif()
  endforeach()

  set(doc "${usr}/share/doc/${package}")
  file(MAKE_DIRECTORY "${doc}")
  file(COPY_FILE "${CPACK_TAVREL_DEBIAN_DIR}/copyright" "${doc}/copyright")
  file(COPY_FILE "${CPACK_TAVREL_DEBIAN_DIR}/changelog" "${doc}/changelog")
  tavrel_gzip("${doc}/changelog")

  file(GLOB pages "${usr}/share/man/man*/*.[1-9]")
  foreach(page IN LISTS pages)
    tavrel_gzip("${page}")
  endforeach()
  if(EXISTS "${usr}/bin/tavrel-gui" AND EXISTS "${usr}/share/man/man1/tavrel.1.gz")
    file(CREATE_LINK tavrel.1.gz "${usr}/share/man/man1/tavrel-gui.1.gz" SYMBOLIC)
  endif()

  # The modes Debian wants whatever the umask of the packing user was (CPack
  # makes the staged folders with it): folders and programs 0755, every
  # other file 0644.
  file(GLOB_RECURSE entries LIST_DIRECTORIES true "${usr}/*")
  foreach(entry IN ITEMS "${usr}" LISTS entries)
    if(IS_SYMLINK "${entry}")
      continue()
    endif()
    file(RELATIVE_PATH below "${usr}" "${entry}")
    if(IS_DIRECTORY "${entry}" OR below MATCHES "^bin/[^/]+$")
      file(CHMOD "${entry}" PERMISSIONS ${mode_755})
    else()
      file(CHMOD "${entry}" PERMISSIONS ${mode_644})
    endif()
  endforeach()
endforeach()
