# Run by cpack after it has made the packages (CPACK_POST_BUILD_SCRIPTS): cpack writes into the ar
# archive of a .deb the modes its own temporary members had on disk, which follow the umask (100600
# under 077, 100664 under 002), so the package's bytes would depend on who made it. Every member's
# mode is set to 100644, as dpkg-deb writes it; nothing else of the archive changes.
foreach(package ${CPACK_PACKAGE_FILES})
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" total)
  file(READ "${package}" magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "CPackArchiveModes: ${package} is not an ar archive")
  endif()
  # each member: a header of 60 bytes (name 16, time 12, owner 6, group 6, mode 8, size 10, "`\n"),
  # then its data, padded to an even length
  set(offset 8)
  while(offset LESS total)
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 40 8 mode)
    string(SUBSTRING "${header}" 48 10 size)
    string(STRIP "${size}" size)
    if(NOT size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "CPackArchiveModes: ${package}: no member header at byte ${offset}")
    endif()
    if(NOT mode STREQUAL "100644  ")
      math(EXPR at "${offset} + 40")
      execute_process(COMMAND printf "100644  "
                      COMMAND dd "of=${package}" bs=1 seek=${at} conv=notrunc status=none
                      RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "CPackArchiveModes: could not write the mode of a member of ${package}")
      endif()
    endif()
    math(EXPR offset "${offset} + 60 + ${size} + ${size} % 2")
  endwhile()
endforeach()
