# Run when installing (install(CODE) in cmake/Install.cmake): writes the manual page with the folders
# of the prefix being installed to, CMAKE_INSTALL_PREFIX at that moment, and compresses it as Debian
# wants it (gzip -9n: no file name, no time stamp).
#   VEK_MAN_TEMPLATE  the page, with @VEK_DATA_DIR@ and @VEK_DOC_DIR@ for the folders
#   VEK_MAN_PAGE      the page to write; VEK_MAN_PAGE.gz is what is installed
#   VEK_DATADIR       CMAKE_INSTALL_DATADIR of the build (relative to the prefix, or absolute)
if(IS_ABSOLUTE "${VEK_DATADIR}")
  set(data "${VEK_DATADIR}")
else()
  set(data "${CMAKE_INSTALL_PREFIX}/${VEK_DATADIR}")
endif()
# a hyphen in a path is written as roff's minus sign, so that it is copied as it stands
string(REPLACE "-" "\\-" data "${data}")
set(VEK_DATA_DIR "${data}/vek2015")
set(VEK_DOC_DIR "${data}/doc/vek2015")
configure_file("${VEK_MAN_TEMPLATE}" "${VEK_MAN_PAGE}" @ONLY)
execute_process(COMMAND gzip -9nf "${VEK_MAN_PAGE}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip could not compress the manual page ${VEK_MAN_PAGE}")
endif()
