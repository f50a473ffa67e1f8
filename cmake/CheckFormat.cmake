# Fails when a C or C++ file of the project is not as clang-format (the repository's .clang-format) writes it.
# Run as: cmake -DCLANG_FORMAT=<program> -DROOT=<source tree> -P CheckFormat.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false
     ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp ${ROOT}/bench/*.h ${ROOT}/bench/*.cpp
     ${ROOT}/bench/*.c ${ROOT}/fuzz/*.h ${ROOT}/fuzz/*.cpp)
# One clang-format run for every file: it names each file that differs.
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files} RESULT_VARIABLE result OUTPUT_QUIET
                ERROR_VARIABLE report)
list(LENGTH files checked)
if(NOT result EQUAL 0)
    string(REGEX MATCHALL "[^\n]*: error: code should be clang-formatted[^\n]*" faults "${report}")
    list(JOIN faults "\n  " shown)
    message(FATAL_ERROR "not formatted (clang-format -i fixes them):\n  ${shown}")
endif()
message(STATUS "${checked} files formatted")
