# zr_add_qt_test(name source... LIBS lib...): a QtTest executable run by ctest under the offscreen platform,
# with a time limit so that a dialog left open fails the test instead of hanging it. It is built beside the
# program, so that it finds the files installed with it (the user guide) the way the program does.
include_guard(GLOBAL)

function(zr_add_qt_test name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    set_target_properties(${name} PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} zr_platform_testing Qt6::Test zr_policy)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
