# Compiler policy for every target of the project: link to zr_policy.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

add_library(zr_policy INTERFACE)
target_compile_features(zr_policy INTERFACE cxx_std_20)
target_compile_options(zr_policy INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(zr_policy INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_SIGNALS_SLOTS_KEYWORDS QT_NO_CONTEXTLESS_CONNECT)

# The ci preset turns every warning into an error.
option(ZR_WERROR "Treat warnings as errors" OFF)
if(ZR_WERROR)
    target_compile_options(zr_policy INTERFACE -Werror)
endif()

if(ZR_SANITIZE)
    set(ZR_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_compile_options(${ZR_SAN_FLAGS})
    add_link_options(${ZR_SAN_FLAGS})
endif()
