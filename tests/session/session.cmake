nimbrel_add_test(session_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SessionTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/TrafficCountersTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/WireProtocolTest.cpp
    LIBS nimbrel_session Qt6::Network
    TIMEOUT 120)
