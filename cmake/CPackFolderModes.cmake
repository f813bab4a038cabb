# Run by cpack after it has installed the package's files into its staging folder and before it makes
# the package (CPACK_PRE_BUILD_SCRIPTS): every folder of the staging tree gets the mode rwxr-xr-x, which
# the package's archive then carries. cpack makes some of them itself (the prefix's), with the umask of
# whoever runs it: 700 under umask 077, 775 under 002.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(entry "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" ${entries})
  if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                      WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
