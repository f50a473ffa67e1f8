# Installs the build tree into a scratch prefix and checks that a desktop finds the program, its command-line
# tool, its guide, its menu entry and its icon. Run as: cmake -DBUILD_DIR=... -DPREFIX=... -P CheckInstall.cmake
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
        share/applications/zip-repair.desktop
        share/icons/hicolor/scalable/apps/zip-repair.svg)
    if(NOT EXISTS ${PREFIX}/${path})
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()
file(STRINGS ${PREFIX}/share/applications/zip-repair.desktop desktop)
foreach(line "Exec=zip-repair" "Icon=zip-repair" "Type=Application")
    if(NOT line IN_LIST desktop)
        message(FATAL_ERROR "zip-repair.desktop lacks ${line}")
    endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
