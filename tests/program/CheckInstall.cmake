# Installs the build tree into a scratch prefix and checks that a desktop and a shell find the program, its
# command-line tool, its guide, its menu entry, icon and metadata, the manual pages and the completion. Run as: cmake -DBUILD_DIR=... -DPREFIX=... -P CheckInstall.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path
        bin/zip-repair
        bin/zip-repair-cli
        share/zip-repair/help/index.html
        share/zip-repair/help/main-page.png
        share/applications/zip-repair.desktop
        share/icons/hicolor/scalable/apps/zip-repair.svg
        share/metainfo/com.olvesk.zip_repair.metainfo.xml
        share/man/man1/zip-repair.1.gz
        share/man/man1/zip-repair-cli.1.gz
        share/bash-completion/completions/zip-repair-cli
        share/doc/zip-repair/copyright
        share/doc/zip-repair/changelog.Debian.gz)
    if(NOT EXISTS ${PREFIX}/${path})
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()
file(STRINGS ${PREFIX}/share/applications/zip-repair.desktop desktop)
foreach(line "Exec=zip-repair %f" "Icon=zip-repair" "Type=Application" "MimeType=application/zip;application/x-zip-compressed;")
    if(NOT line IN_LIST desktop)
        message(FATAL_ERROR "zip-repair.desktop lacks ${line}")
    endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
