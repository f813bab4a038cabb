# Read by cpack before it makes a package (CPACK_PROJECT_CONFIG_FILE): unless the caller set
# SOURCE_DATE_EPOCH, which cpack gives the files and archives of the package, it is the time of the
# checkout's last commit, or in a tree without git the newest modification time of the tree's files
# (cmake/PackageStamp.cmake), so that two packages of one tree are the same bytes.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  include("${CPACK_VEK_SOURCE_DIR}/cmake/PackageStamp.cmake")
  vek_package_date(epoch "${CPACK_VEK_SOURCE_DIR}" "${CPACK_VEK_BINARY_DIR}")
  if(epoch)
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  endif()
endif()
