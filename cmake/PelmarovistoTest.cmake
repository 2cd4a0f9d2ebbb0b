# pelmarovisto_add_test(<name> LABEL <folder> SOURCES <files...> LIBS <targets...>
#                       [ENVIRONMENT <VAR=value...>] [TIMEOUT <seconds>]
#                       [RUN_UNDER <command...>])
# One Qt Test executable per tst_*.cpp, registered with CTest under the folder's label. Every test
# links the shared helpers of tests/support (pelmarovisto_testsupport), and so reaches them and the
# source and build folders' paths.
# Tests run headless: the offscreen platform unless a test starts its own X server. RUN_UNDER names a
# command that runs the test executable (given as its last argument), e.g. scripts/with-simulator.
#
# PELMAROVISTO_TIME_FACTOR stretches every test's time limit for builds that run slower as a whole
# (scripts/test --sanitize sets it); the tests get it in their environment too, so the waits they
# scale grow with it.
set(PELMAROVISTO_TIME_FACTOR 1 CACHE STRING "Factor applied to every test's time limits")
if(NOT PELMAROVISTO_TIME_FACTOR MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "PELMAROVISTO_TIME_FACTOR must be a whole number of at least 1")
endif()

function(pelmarovisto_add_test name)
    cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS;ENVIRONMENT;EXTRA_LABELS;RUN_UNDER" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test pelmarovisto_testsupport ${T_LIBS})
    if(T_RUN_UNDER)
        add_test(NAME ${name} COMMAND ${T_RUN_UNDER} $<TARGET_FILE:${name}>)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    # Qt Test's own limit for one test function, five minutes by default.
    math(EXPR function_timeout "300000 * ${PELMAROVISTO_TIME_FACTOR}")
    set_tests_properties(${name} PROPERTIES
        LABELS "${T_LABEL};${T_EXTRA_LABELS}"
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PELMAROVISTO_TIME_FACTOR=${PELMAROVISTO_TIME_FACTOR};QTEST_FUNCTION_TIMEOUT=${function_timeout};${T_ENVIRONMENT}")
    # Stretched once the folder's CMakeLists.txt is done, so a limit set there later stretches too
    # (a deferred call reads its arguments when it runs: the name is put in now).
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _pelmarovisto_scale_timeout [[${name}]])")
endfunction()

function(_pelmarovisto_scale_timeout name)
    get_test_property(${name} TIMEOUT seconds)
    math(EXPR seconds "${seconds} * ${PELMAROVISTO_TIME_FACTOR}")
    set_tests_properties(${name} PROPERTIES TIMEOUT ${seconds})
endfunction()
