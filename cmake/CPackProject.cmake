# Read by cpack before it makes a package (CPACK_PROJECT_CONFIG_FILE): the time of the checkout's last
# commit as SOURCE_DATE_EPOCH, which cpack gives the files and archives of the package, unless the
# caller set one. Without git or a repository the times stay those of the build.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_program(VEK_GIT git)
  if(VEK_GIT)
    execute_process(COMMAND "${VEK_GIT}" -C "${CPACK_VEK_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
    if(rc EQUAL 0 AND epoch MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
    endif()
  endif()
endif()
