# zr_add_manual(source): a manual page kept beside its program's code as SOURCE (NAME.SECTION.in), with the
# version filled in, compressed into the build tree's share/man and installed from there.
include_guard(GLOBAL)
include(GNUInstallDirs)

function(zr_add_manual source)
    get_filename_component(page ${source} NAME_WLE) # zip-repair-cli.1
    string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${page})
    set(configured ${CMAKE_CURRENT_BINARY_DIR}/${page})
    set(compressed ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_MANDIR}/man${section}/${page}.gz)
    configure_file(${source} ${configured} @ONLY)
    # -n leaves the time and the name out, so the package's bytes depend on the page alone.
    add_custom_command(OUTPUT ${compressed}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_MANDIR}/man${section}
                       COMMAND gzip -9nc ${configured} > ${compressed}
                       DEPENDS ${configured} VERBATIM)
    add_custom_target(manual_${page} ALL DEPENDS ${compressed})
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
