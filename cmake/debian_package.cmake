# Debian packages of the installed files, made by CPack's DEB generator from
# this build tree (scripts/package runs it):
#   tavrel         the program, the window program, the module SDK header,
#                  the launcher, the MIME type, the icons, tavrel(1) and the
#                  completions of tavrel,
#   tavrel-skindb  the skin-database server, tavrel-skindb(1) and its
#                  completions.
# Each install rule names its package by its COMPONENT: tavrel or skindb. A
# tree built without Qt (-DTAVREL_GUI=OFF) makes only tavrel-skindb: its
# tavrel would lack the window. Dependencies come from dpkg-shlibdeps. The
# programs are stripped and their debug information is left out: CPack's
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
