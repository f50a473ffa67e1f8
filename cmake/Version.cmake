# The version, set once in the top-level project(): a generated header for both programs (zr_version), and a
# configure-time check that the window title, a fixed text of the program, names the same version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in ${PROJECT_BINARY_DIR}/generated/Version.h)
add_library(zr_version INTERFACE)
target_include_directories(zr_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

file(READ ${PROJECT_SOURCE_DIR}/res/texts/app.json zr_app_texts)
string(JSON zr_title GET "${zr_app_texts}" title)
if(NOT zr_title MATCHES " v${PROJECT_VERSION}$")
    message(FATAL_ERROR "res/texts/app.json: the title \"${zr_title}\" does not end in v${PROJECT_VERSION}, "
                        "the version of project() in CMakeLists.txt")
endif()
