# orvanta_add_test(NAME SOURCES a.cpp ... LIBS lib ... [LABELS l ...] [QT_MAIN | OWN_MAIN])
# One test executable per call, registered with CTest. Tests run on the offscreen Qt platform.
# QT_MAIN: main() creates a QApplication first (widgets, timers, sockets, event loops).
# OWN_MAIN: the test brings its own main().
# LABELS threads: the test is also built and run under ThreadSanitizer.
function(orvanta_add_test name)
    cmake_parse_arguments(T "QT_MAIN;OWN_MAIN" "" "SOURCES;LIBS;LABELS;PARTS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
    if(T_QT_MAIN)
        target_link_libraries(${name} PRIVATE qt_test_main)
    elseif(NOT T_OWN_MAIN)
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    # PARTS "suffix=gtest filter" ...: one ctest test per part, so that ctest -j runs long
    # tables side by side.
    set(tests "")
    if(T_PARTS)
        foreach(part ${T_PARTS})
            string(REGEX MATCH "^([^=]+)=(.*)$" _ "${part}")
            add_test(NAME ${name}_${CMAKE_MATCH_1} COMMAND ${name} --gtest_filter=${CMAKE_MATCH_2})
            list(APPEND tests ${name}_${CMAKE_MATCH_1})
        endforeach()
    else()
        add_test(NAME ${name} COMMAND ${name})
        set(tests ${name})
    endif()
    set_tests_properties(${tests} PROPERTIES
        LABELS "${T_LABELS}"
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    # Tests labelled "threads" are also built and run under ThreadSanitizer.
    if("threads" IN_LIST T_LABELS)
        set_property(GLOBAL APPEND PROPERTY ORVANTA_THREAD_TESTS ${name})
    endif()
endfunction()
