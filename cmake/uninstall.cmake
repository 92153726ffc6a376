# cmake -DMANIFEST=BUILD/install_manifest.txt [-DPREFIX_FILE=BUILD/install_prefix.txt]
#       -P uninstall.cmake
# Removes the files an install listed, below DESTDIR when it is set (as for
# the install: the list holds the paths without it).
# Then, below the prefix that install used (PREFIX_FILE, written by the
# install), the folders the removal left empty, deepest first; the prefix's
# own top folders (bin, share, include, ...) stay, as do folders that still
# hold anything.
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "nothing to uninstall: ${MANIFEST} does not exist (install first)")
endif()
file(STRINGS "${MANIFEST}" files)
set(prefix "")
if(PREFIX_FILE AND EXISTS "${PREFIX_FILE}")
  file(READ "${PREFIX_FILE}" prefix)
  string(STRIP "${prefix}" prefix)
  string(REGEX REPLACE "/+$" "" prefix "${prefix}")
  set(prefix "$ENV{DESTDIR}${prefix}")
endif()
set(folders "")
foreach(f IN LISTS files)
  set(f "$ENV{DESTDIR}${f}")
  if(EXISTS "${f}" OR IS_SYMLINK "${f}")
    message(STATUS "Removing ${f}")
    file(REMOVE "${f}")
    if(EXISTS "${f}" OR IS_SYMLINK "${f}")
      message(FATAL_ERROR "could not remove ${f}")
    endif()
  endif()
  if(prefix)
    get_filename_component(d "${f}" DIRECTORY)
    # Each folder between the file and the prefix's top folders.
    string(LENGTH "${prefix}/" skip)
    while(TRUE)
      string(FIND "${d}" "${prefix}/" at)
      if(NOT at EQUAL 0)
        break()
      endif()
      string(SUBSTRING "${d}" ${skip} -1 below)
      if(NOT below MATCHES "/")  # a top folder of the prefix
        break()
      endif()
      list(APPEND folders "${d}")
      get_filename_component(d "${d}" DIRECTORY)
    endwhile()
  endif()
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)  # a folder after everything inside it
foreach(d IN LISTS folders)
  if(IS_DIRECTORY "${d}" AND NOT IS_SYMLINK "${d}")
    file(GLOB entries LIST_DIRECTORIES true "${d}/*" "${d}/.*")
    if(NOT entries)
      file(REMOVE_RECURSE "${d}")
    endif()
  endif()
endforeach()
