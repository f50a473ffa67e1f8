# The Debian package, made by `cpack -G DEB` from a build (scripts/package.sh): both programs and everything
# they install, with the library dependencies computed by dpkg-shlibdeps.
include(GNUInstallDirs)

set(ZR_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/zip-repair)
set(ZR_MAINTAINER "Olvesk <${ZR_SUPPORT_ADDRESS}>")
execute_process(COMMAND date -u -R -d ${ZR_RELEASE_DATE} OUTPUT_VARIABLE ZR_RELEASE_DATE_RFC2822
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PROJECT_SOURCE_DIR}/res/package/changelog.in ${PROJECT_BINARY_DIR}/package/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/package/changelog.Debian.gz
                   COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/package/changelog.Debian -c
                           > ${PROJECT_BINARY_DIR}/package/changelog.Debian.gz
                   DEPENDS ${PROJECT_BINARY_DIR}/package/changelog.Debian VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/package/changelog.Debian.gz)
install(FILES ${PROJECT_SOURCE_DIR}/res/package/copyright ${PROJECT_BINARY_DIR}/package/changelog.Debian.gz
        DESTINATION ${ZR_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/res/package/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME zip-repair)

set(CPACK_PACKAGE_NAME zip-repair)
set(CPACK_PACKAGE_VENDOR Olvesk)
set(CPACK_PACKAGE_CONTACT ${ZR_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ZR_WEB_SITE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the SVG image and icon plugins draw the program's
# pictures; the icon theme and the MIME database give the file-type icons; xdg-open opens the guide.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "adwaita-icon-theme, shared-mime-info, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "find and recover the entries of damaged ZIP archives
Olvesk Zip Repair looks into damaged ZIP archives and gets back what can
still be found in them. It does not trust the central directory: it reads
the archive's raw bytes and finds each entry where it starts.
.
The package holds the window program, zip-repair, and the command-line tool
zip-repair-cli for scripts and batch work. Both only read the archives and
never write over an existing file.")
include(CPack)
