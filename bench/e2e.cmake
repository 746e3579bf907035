# The end-to-end speed bench: simulator and client session in one process.
if(TARGET nimbrel_session AND TARGET nimbrel_decoder AND TARGET nimbrel_simlib)
    add_executable(nimbrel-e2e-bench ${CMAKE_CURRENT_LIST_DIR}/E2EBench.cpp)
    target_link_libraries(nimbrel-e2e-bench PRIVATE
        nimbrel_session nimbrel_decoder nimbrel_profiles nimbrel_simlib Qt6::Widgets)
endif()
