# Debian packages of the installed files, made by CPack's DEB generator from
# this build tree (scripts/package runs it):
#   tavrel         the program, the window program, the module SDK header,
#                  the launcher, the MIME type, the icons, tavrel(1) and the
#                  completions of tavrel,
#   tavrel-skindb  the skin-database server, tavrel-skindb(1) and its
#                  completions.
# Each install rule names its package by its COMPONENT: tavrel or skindb. A
# tree built without Qt (-DTAVREL_GUI=OFF) makes only tavrel-skindb: its
# tavrel would lack the window. Dependencies come from dpkg-shlibdeps, and
# by hand for what it cannot see (below). The programs are stripped and their debug information is left out: CPack's
# -dbgsym packages list their files by absolute paths of the staging folder
# in md5sums and lack a copyright file, which lintian rejects; the build tree
# keeps the unstripped programs. The staging step (cmake/debian_stage.cmake)
# adds what Debian expects of every package: the copyright file, the
# changelog, compressed manual pages, stripped programs and Debian's modes.
set(TAVREL_PACKAGE_MAINTAINER "The Tavrel developers <tavrel@example.org>"
    CACHE STRING "The Maintainer field of the Debian packages")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tavrel developers")
set(CPACK_PACKAGE_CONTACT "${TAVREL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVREL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
# The packages install below /usr; the install rules see that prefix (with
# DESTDIR pointing into the staging folder), so the launcher names
# /usr/bin/tavrel.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)

set(CPACK_DEB_COMPONENT_INSTALL ON)
if(TARGET tavrel-gui)
  set(CPACK_COMPONENTS_ALL tavrel skindb)
else()
  set(CPACK_COMPONENTS_ALL skindb)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# What dpkg-shlibdeps cannot see, declared by hand:
# - libcurl and libzip, which the programs load when first needed rather
#   than at start-up (skindb/curl_library.h, skindb/zip_library.h: linking
#   them costs every start about 4 ms, `tavrel --version` 1.8 ms against
#   5.8 ms). The dependency is the one the library's package states for its
#   SONAME in its shlibs file, as dpkg-shlibdeps would have written it.
# - the face the simulated screens are drawn in: fontconfig's match for
#   "Arial" must be Arial or Liberation Sans, made to its metrics (a run
#   without either warns and the skin database refuses to publish, see
#   state/exact_text_face.h).
# Recommends and Suggests as a Debian maintainer would split them: xdg-utils
# opens the web addresses of the Info dialog (without it Qt's own about box
# stands in); the server is a separate tool for publishers, and the
# published folder is served by any web server. Chromium, nginx and the
# other test tools are needed only by the tests.
# tavrel_shlibs_dependency(<library file> <variable>): "PACKAGE (>= VERSION)"
# from the shlibs file of the Debian package that holds the library.
function(tavrel_shlibs_dependency library variable)
  set(${variable} "" PARENT_SCOPE)
  find_program(dpkg_query dpkg-query)
  if(NOT dpkg_query OR NOT library)
    return()
  endif()
  file(REAL_PATH "${library}" real)
  execute_process(COMMAND ${dpkg_query} -S "${real}" OUTPUT_VARIABLE owner
                  RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0 OR NOT owner MATCHES "^([^:, ]+)")
    message(FATAL_ERROR "no Debian package holds ${real}, which the packages must depend on")
  endif()
  set(package ${CMAKE_MATCH_1})
  tavrel_library_soname(${library} soname)
  # libzip.so.4 is "libzip 4" in the shlibs file.
  if(NOT soname MATCHES "^(.+)\.so\.(.+)$")
    message(FATAL_ERROR "${library}: unexpected SONAME ${soname}")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(version ${CMAKE_MATCH_2})
  execute_process(COMMAND ${dpkg_query} --control-show ${package} shlibs OUTPUT_VARIABLE shlibs
                  RESULT_VARIABLE status ERROR_QUIET)
  string(REGEX MATCH "(^|\n)${name} ${version} ([^\n]+)" line "${shlibs}")
  if(NOT status EQUAL 0 OR NOT CMAKE_MATCH_2)
    message(FATAL_ERROR "${package} states no dependency for ${soname} in its shlibs file")
  endif()
  set(${variable} "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()
include(${PROJECT_SOURCE_DIR}/cmake/library_soname.cmake)
get_property(libcurl_file GLOBAL PROPERTY TAVREL_LIBCURL_FILE)
get_property(libzip_file GLOBAL PROPERTY TAVREL_LIBZIP_FILE)
tavrel_shlibs_dependency("${libcurl_file}" libcurl_dependency)
tavrel_shlibs_dependency("${libzip_file}" libzip_dependency)
set(exact_font_package fonts-liberation2)
set(CPACK_DEBIAN_TAVREL_PACKAGE_DEPENDS "${libzip_dependency}, ${libcurl_dependency}, ${exact_font_package}")
set(CPACK_DEBIAN_TAVREL_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_TAVREL_PACKAGE_SUGGESTS "tavrel-skindb")
set(CPACK_DEBIAN_SKINDB_PACKAGE_DEPENDS "${libzip_dependency}, ${exact_font_package}")
set(CPACK_DEBIAN_SKINDB_PACKAGE_SUGGESTS "nginx | httpd")

set(CPACK_DEBIAN_TAVREL_PACKAGE_NAME tavrel)
set(CPACK_DEBIAN_TAVREL_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_TAVREL_DESCRIPTION
    "previewer and workbench for Vantiro cartridge menu skins
Tavrel draws the two 256 x 192 screens of a dual-screen handheld exactly as
the Vantiro cartridge menu draws them, for a skin folder (skin.xml and five
bitmaps) or for its built-in default skin. Its window shows the six views of
the menu, reloads a skin when its files change and holds the tools to edit
skins: an XML editor, a colour picker, screenshots and a browser of a skin
database.
.
The tavrel command also renders views into PNG, BMP or JPEG files, checks
skins for their authors and CI, and lists and installs skins from a skin
database. The package holds the header for skin modules as well.")

set(CPACK_DEBIAN_SKINDB_PACKAGE_NAME tavrel-skindb)
set(CPACK_DEBIAN_SKINDB_PACKAGE_SECTION web)
set(CPACK_DEBIAN_SKINDB_DESCRIPTION
    "publishes and serves a folder of Vantiro skins as a skin database
tavrel-skindb builds a skin database from a folder of skins for the Vantiro
cartridge menu: the catalogue the Tavrel skin browser reads, the skins'
archives and a static web gallery with a page per skin showing its views and
the checker's findings. The result is plain static files for any web server.
.
It also serves the database itself, optionally with an upload page that
answers a skin archive with its views and findings.")

set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_stage.cmake)
# Read by the staging step (CPack passes the variables of this file on).
set(CPACK_TAVREL_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/packaging/debian)

include(CPack)
