# Each component is a folder with its own CMakeLists.txt; components not yet built are skipped.
function(zr_add_folder dir)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
        add_subdirectory(${dir})
    endif()
endfunction()
