# Run by the install twice (install(CODE) in cmake/Install.cmake): first (VEK_INSTALL_STEP begin), before
# any file is installed, to note which of the folders the install puts files into do not exist yet, nor
# their parents; last (VEK_INSTALL_STEP end), to give the folders it made a system folder's mode,
# rwxr-xr-x whatever the umask of the user or of cpack (a folder made under umask 077 would hide the
# program's files from every other user; one made under 002 would be writable by a group), and, for an
# installation on this machine, to write the script that removes it.
#
#   VEK_INSTALL_DIRS    the folders the install puts files into, relative to the prefix or absolute
#   VEK_REMOVAL_SCRIPT  the removal script to write (in the build folder)
#
# The removal script removes the files of the install and then the folders it made, deepest first,
# each only when it is empty. It is written only for an install onto this machine: neither a staged one
# (DESTDIR) nor the install cpack makes into its staging folder, so making a package never replaces it.

# The folder of an install destination, as it is on disk now (DESTDIR before it).
function(vek_install_folder out dir)
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  set(${out} "$ENV{DESTDIR}${dir}" PARENT_SCOPE)
endfunction()

if(VEK_INSTALL_STEP STREQUAL "begin")
  set(VEK_INSTALL_MADE_FOLDERS)
  foreach(dir ${VEK_INSTALL_DIRS})
    vek_install_folder(path "${dir}")
    while(NOT EXISTS "${path}")
      list(APPEND VEK_INSTALL_MADE_FOLDERS "${path}")
      get_filename_component(path "${path}" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES VEK_INSTALL_MADE_FOLDERS)
  return()
endif()

# --- the end: every file's folder must be one the first step looked at ---
set(folders)
foreach(dir ${VEK_INSTALL_DIRS})
  vek_install_folder(path "${dir}")
  list(APPEND folders "${path}")
endforeach()
set(files)
foreach(file ${CMAKE_INSTALL_MANIFEST_FILES})
  get_filename_component(folder "$ENV{DESTDIR}${file}" DIRECTORY)
  list(FIND folders "${folder}" known)
  if(known EQUAL -1)
    message(FATAL_ERROR "Installed into a folder missing from VEK_INSTALL_DIRS (cmake/Install.cmake): ${file}")
  endif()
  list(APPEND files "${file}")
endforeach()

# the folders made, deepest first (a folder's path is longer than its parent's)
set(made)
foreach(path ${VEK_INSTALL_MADE_FOLDERS})
  if(IS_DIRECTORY "${path}")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                     WORLD_READ WORLD_EXECUTE)
    string(LENGTH "${path}" length)
    math(EXPR length "100000 - ${length}")
    list(APPEND made "${length}|${path}")
  endif()
endforeach()
list(SORT made COMPARE NATURAL)
list(TRANSFORM made REPLACE "^[0-9]+\\|" "")

if(NOT "$ENV{DESTDIR}" STREQUAL "" OR CMAKE_INSTALL_PREFIX MATCHES "/_CPack_Packages/")
  return()
endif()
string(CONCAT script
       "# Removes what `cmake --install` installed under ${CMAKE_INSTALL_PREFIX}: its files, then the\n"
       "# folders it made, each only when it is empty. Written by that install; run with\n"
       "#   cmake -P ${VEK_REMOVAL_SCRIPT}\n"
       "# (with sudo for a prefix of the system's).\n"
       "set(files\n")
foreach(file ${files})
  string(APPEND script "  [==[${file}]==]\n")
endforeach()
string(APPEND script ")\nset(folders\n")
foreach(path ${made})
  string(APPEND script "  [==[${path}]==]\n")
endforeach()
string(APPEND script [==[)
foreach(file IN LISTS files)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    file(REMOVE "${file}")
    message(STATUS "Removed: ${file}")
  endif()
endforeach()
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}")
    file(GLOB left LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
    if(left)
      message(STATUS "Kept, not empty: ${folder}")
    else()
      file(REMOVE_RECURSE "${folder}")
      message(STATUS "Removed: ${folder}")
    endif()
  endif()
endforeach()
]==])
file(WRITE "${VEK_REMOVAL_SCRIPT}" "${script}")
message(STATUS "To remove this installation: cmake -P ${VEK_REMOVAL_SCRIPT}")
