# pelmarovisto_add_test(<name> LABEL <folder> SOURCES <files...> LIBS <targets...>
#                       [ENVIRONMENT <VAR=value...>] [TIMEOUT <seconds>]
#                       [RUN_UNDER <command...>])
# One Qt Test executable per tst_*.cpp, registered with CTest under the folder's label. Every test
# links the shared helpers of tests/support (pelmarovisto_testsupport), and so reaches them and the
# source and build folders' paths.
# Tests run headless: the offscreen platform unless a test starts its own X server. RUN_UNDER names a
# command that runs the test executable (given as its last argument), e.g. scripts/with-simulator.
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
    set_tests_properties(${name} PROPERTIES
        LABELS "${T_LABEL};${T_EXTRA_LABELS}"
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENVIRONMENT}")
endfunction()
