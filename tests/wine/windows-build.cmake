# Included by tests/CMakeLists.txt in the Windows build instead of the Linux suites:
# builds the suites of windows-suites.cmake, each into tests/<name>/ of its own,
# because the engine suites write the setup description beside their executable.
# Built on Windows itself, CTest runs them there; cross-built, the Linux build runs
# them under Wine (CMakeLists.txt beside this file).
include(${CMAKE_CURRENT_LIST_DIR}/windows-suites.cmake)
set(tests_dir ${CMAKE_CURRENT_LIST_DIR}/..)

add_library(EngineTestSupport STATIC
    ${tests_dir}/uninstall/productfixture.h ${tests_dir}/uninstall/productfixture.cpp
    ${tests_dir}/uninstall/progressrecorder.h ${tests_dir}/uninstall/progressrecorder.cpp)
target_include_directories(EngineTestSupport PUBLIC ${tests_dir}/uninstall)
target_link_libraries(EngineTestSupport PUBLIC UninstallTestSupport UninstallCore Qt5::Core Qt5::Test)
uninstall_set_warnings(EngineTestSupport)

foreach(suite IN LISTS UNINSTALL_WINDOWS_SUITES)
    get_filename_component(name ${suite} NAME)
    add_executable(${name} ${tests_dir}/${suite}.cpp)
    target_link_libraries(${name} PRIVATE EngineTestSupport UninstallTestSupport UninstallCore Qt5::Test)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/${name})
    uninstall_set_warnings(${name})
    if(NOT CMAKE_CROSSCOMPILING)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES LABELS windows TIMEOUT 300)
    endif()
endforeach()
