# Installation under a prefix, following the file-system hierarchy: the executable in bin/, the
# delivered year database in share/vek2015/ (copied into each user's own folder on first start),
# the desktop entry, the icon and the AppStream metadata that software centres list; and a Debian
# package made by CPack from the same rules, with the executable's debug information in a package of
# its own (vek2015-dbgsym).
include(GNUInstallDirs)

# The folders the install puts files into. The install notes first which of them (and of their parents)
# do not exist yet, and at its end gives those it made a system folder's mode whatever the umask and,
# installing onto this machine, writes the script that removes the installation with them,
# remove-installed.cmake in the build folder (cmake/InstallFolders.cmake, run from vek_install_end()
# below). A file installed into a folder missing here stops the install.
set(VEK_ICON_SIZES 16 24 32 48 64 128 256)
set(VEK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/vek2015)
set(VEK_INSTALL_DIRS ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR}/vek2015 ${CMAKE_INSTALL_DATADIR}/applications
    ${CMAKE_INSTALL_DATADIR}/metainfo ${VEK_DOC_DIR} ${CMAKE_INSTALL_MANDIR}/man1)
foreach(size ${VEK_ICON_SIZES})
  list(APPEND VEK_INSTALL_DIRS ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
function(vek_install_folders step)
  install(CODE "set(VEK_INSTALL_STEP ${step})
set(VEK_INSTALL_DIRS \"${VEK_INSTALL_DIRS}\")
set(VEK_REMOVAL_SCRIPT \"${CMAKE_BINARY_DIR}/remove-installed.cmake\")
include(\"${CMAKE_SOURCE_DIR}/cmake/InstallFolders.cmake\")")
endfunction()
vek_install_folders(begin)
# The last rule of the install, called at the end of the top folder's CMakeLists.txt.
function(vek_install_end)
  vek_install_folders(end)
endfunction()

# The program icon, drawn by the program's own code, at the sizes of the desktop's icon theme.
add_executable(vek-icon ${CMAKE_SOURCE_DIR}/data/desktop/IconMain.cpp)
target_link_libraries(vek-icon PRIVATE vek_app project_options)
set_target_properties(vek-icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(vek_icon_files)
foreach(size ${VEK_ICON_SIZES})
  list(APPEND vek_icon_files ${CMAKE_BINARY_DIR}/icons/${size}/vek2015.png)
endforeach()
add_custom_command(
  OUTPUT ${vek_icon_files}
  COMMAND vek-icon ${CMAKE_BINARY_DIR}/icons ${VEK_ICON_SIZES}
  DEPENDS vek-icon
  COMMENT "Drawing the program icon for the desktop"
  VERBATIM)
add_custom_target(vek_icons ALL DEPENDS ${vek_icon_files})

install(TARGETS Vek2015 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VEK_BUILT_DB} DESTINATION ${CMAKE_INSTALL_DATADIR}/vek2015)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/vek2015.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/example.vek2015.Vek2015.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${VEK_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}/vek2015.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
# The sources and licences of the reference lists in the delivered database.
install(FILES ${CMAKE_SOURCE_DIR}/data/README.md DESTINATION ${VEK_DOC_DIR} RENAME fonti-dei-dati.md)

# The copyright file (the program's and the reference lists' licences, with the whole text of
# CC BY 4.0 from data/anpr/), the changelog and the manual page; the last two compressed as Debian
# wants them, without a time stamp. The manual page names the folders of the prefix it is installed
# under (/usr in the package, /usr/local or another --prefix with cmake --install), so it is written
# when installing (cmake/ManPage.cmake).
set(VEK_MAINTAINER "Vek 2015 maintainers <maintainers@users.noreply.c-seed-343f499c.example>")
file(READ ${CMAKE_SOURCE_DIR}/data/anpr/LICENSE-CC-BY-4.0.txt CC_BY_4_0)
string(REGEX REPLACE "\n+$" "" CC_BY_4_0 "${CC_BY_4_0}")
string(REGEX REPLACE "\n[ \t]*(\n[ \t]*)*\n" "\n.\n" CC_BY_4_0 "${CC_BY_4_0}")
string(REGEX REPLACE "\n" "\n " CC_BY_4_0 " ${CC_BY_4_0}")
set(vek_package_dir ${CMAKE_BINARY_DIR}/package)
# The package's version tells the commits apart (2.1.0+git<date>.<count>.<hash>, cmake/PackageStamp.cmake);
# the configuration runs again when the checkout's commit changes, so that it follows.
include(${CMAKE_SOURCE_DIR}/cmake/PackageStamp.cmake)
vek_package_version(VEK_PACKAGE_VERSION ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION})
vek_package_version_file(vek_commit_file ${CMAKE_SOURCE_DIR})
if(vek_commit_file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${vek_commit_file})
endif()
configure_file(${CMAKE_SOURCE_DIR}/data/debian/copyright.in ${vek_package_dir}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/debian/changelog.in ${vek_package_dir}/changelog @ONLY)
add_custom_command(
  OUTPUT ${vek_package_dir}/changelog.gz
  COMMAND gzip -9nkf changelog
  DEPENDS ${vek_package_dir}/changelog
  WORKING_DIRECTORY ${vek_package_dir}
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(vek_package_docs ALL DEPENDS ${vek_package_dir}/changelog.gz)
install(FILES ${vek_package_dir}/copyright ${vek_package_dir}/changelog.gz DESTINATION ${VEK_DOC_DIR})
install(CODE "set(VEK_MAN_TEMPLATE \"${CMAKE_SOURCE_DIR}/data/desktop/Vek2015.1\")
set(VEK_MAN_PAGE \"${vek_package_dir}/man/Vek2015.1\")
set(VEK_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
include(\"${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake\")")
install(FILES ${vek_package_dir}/man/Vek2015.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package: `cpack -G DEB` in the build folder. The libraries come from the executable's
# own links (dpkg-shlibdeps); Qt's Italian texts and the fonts of the prints are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vek2015)
set(CPACK_PACKAGE_VERSION ${VEK_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "Vek 2015")
set(CPACK_PACKAGE_CONTACT "${VEK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dichiarazione ambientale annuale sui rifiuti (anno 2014)")
# Debian's lines of the long description are at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Programma con cui un'impresa, o un consulente per molte imprese, compila la
dichiarazione ambientale annuale sui rifiuti delle proprie unità locali:
anagrafiche, schede e moduli, verifiche di congruenza, esportazione del file di
invio e stampe in PDF.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The executable's debug information goes into the package vek2015-dbgsym (a .ddeb, as Debian's own
# debug-symbols packages), under /usr/lib/debug/.build-id/, and the executable in vek2015 is stripped
# (cmake/CPackDebugSymbols.cmake, run on the staged files before the package is made).
# The package's bytes do not depend on the umask of whoever makes it: the folders of the staging tree
# take the mode 755 (cmake/CPackFolderModes.cmake), the debug-symbols package sets its own, and the
# members of the .deb's ar archive take the mode dpkg-deb gives them (cmake/CPackArchiveModes.cmake).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/CPackFolderModes.cmake
                            ${CMAKE_SOURCE_DIR}/cmake/CPackDebugSymbols.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/CPackArchiveModes.cmake)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation, fonts-dejavu-core")
# Every print opens in the desktop's PDF viewer (Debian's virtual package pdf-viewer), through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, pdf-viewer")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Reproducible packages: the times of the files and of the archives are those of the checkout's last
# commit, or in a tree without git the newest time of its files (SOURCE_DATE_EPOCH, unless the caller
# sets it; cmake/PackageStamp.cmake), so two builds of one commit or tree are the same bytes.
set(CPACK_VEK_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_VEK_BINARY_DIR ${CMAKE_BINARY_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/CPackProject.cmake)
include(CPack)
