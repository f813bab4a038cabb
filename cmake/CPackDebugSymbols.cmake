# Run by cpack after it has installed the package's files into its staging folder and before it makes
# the package (CPACK_PRE_BUILD_SCRIPTS): the executable's debug information moves into a package of its
# own, as Debian's debug-symbols packages hold it, and the executable that the package installs is
# stripped.
#
# - the debug information, compressed, in /usr/lib/debug/.build-id/<b>/<uild id>.debug, where gdb
#   looks for it by the executable's build id;
# - the executable stripped as Debian strips one (no symbol table, comment or .note section), with a
#   link to its debug file (.gnu_debuglink);
# - the package <name>-dbgsym_<version>_<architecture>.ddeb beside the package: section debug, bound to
#   the same version of the program, its documentation folder a link to the program's, made by
#   dpkg-deb with every time that of SOURCE_DATE_EPOCH (when it is set).
set(staging "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(program "${staging}/bin/Vek2015")
if(NOT EXISTS "${program}")
  message(FATAL_ERROR "CPackDebugSymbols: no program at ${program}")
endif()

find_program(VEK_OBJCOPY objcopy REQUIRED)
find_program(VEK_STRIP strip REQUIRED)
find_program(VEK_READELF readelf REQUIRED)
find_program(VEK_DPKG_DEB dpkg-deb REQUIRED)
find_program(VEK_DPKG dpkg REQUIRED)

function(vek_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "CPackDebugSymbols: ${ARGN}: ${out}${err}")
  endif()
endfunction()

execute_process(COMMAND env LC_ALL=C "${VEK_READELF}" -n "${program}" OUTPUT_VARIABLE notes RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
  message(FATAL_ERROR "CPackDebugSymbols: ${program} has no build id")
endif()
set(build_id "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
set(debug_name "${CMAKE_MATCH_2}.debug")
set(debug_dir "usr/lib/debug/.build-id/${CMAKE_MATCH_1}")

set(package "${CPACK_DEBIAN_PACKAGE_NAME}")
if(NOT package)
  string(TOLOWER "${CPACK_PACKAGE_NAME}" package)
endif()
set(version "${CPACK_PACKAGE_VERSION}")
execute_process(COMMAND "${VEK_DPKG}" --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)

set(root "${CPACK_TOPLEVEL_DIRECTORY}/${package}-dbgsym")
file(REMOVE_RECURSE "${root}")
file(MAKE_DIRECTORY "${root}/DEBIAN" "${root}/${debug_dir}" "${root}/usr/share/doc")
set(debug_file "${root}/${debug_dir}/${debug_name}")

vek_run("${VEK_OBJCOPY}" --only-keep-debug --compress-debug-sections "${program}" "${debug_file}")
vek_run("${VEK_STRIP}" --remove-section=.comment --remove-section=.note "${program}")
vek_run("${VEK_OBJCOPY}" "--add-gnu-debuglink=${debug_file}" "${program}")

file(MD5 "${debug_file}" md5)
file(WRITE "${root}/DEBIAN/md5sums" "${md5}  ${debug_dir}/${debug_name}\n")
file(SIZE "${debug_file}" bytes)
math(EXPR kib "(${bytes} + 1023) / 1024")
file(WRITE "${root}/DEBIAN/control"
     "Package: ${package}-dbgsym\n"
     "Source: ${package}\n"
     "Version: ${version}\n"
     "Auto-Built-Package: debug-symbols\n"
     "Architecture: ${arch}\n"
     "Maintainer: ${CPACK_PACKAGE_CONTACT}\n"
     "Installed-Size: ${kib}\n"
     "Depends: ${package} (= ${version})\n"
     "Section: debug\n"
     "Priority: optional\n"
     "Description: debug symbols for ${package}\n"
     "Build-Ids: ${build_id}\n")

# the modes Debian wants whatever the umask (dpkg-deb refuses a control folder that others cannot read)
file(CHMOD_RECURSE "${root}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CREATE_LINK "${package}" "${root}/usr/share/doc/${package}-dbgsym" SYMBOLIC)

# the same times on every file, so that the package is the same bytes for the same commit
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  vek_run(find "${root}" -exec touch --no-dereference -d "@$ENV{SOURCE_DATE_EPOCH}" {} +)
endif()
set(ddeb "${CPACK_PACKAGE_DIRECTORY}/${package}-dbgsym_${version}_${arch}.ddeb")
vek_run("${VEK_DPKG_DEB}" --root-owner-group -Zxz --build "${root}" "${ddeb}")
message(STATUS "CPackDebugSymbols: ${ddeb} generated.")
