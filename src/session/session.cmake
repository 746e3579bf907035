# The receiver session: wire protocol, session lifecycle and receive pass,
# traffic counters. Widget-free; the OSD decoder plugs in as its BlockSink.
add_library(nimbrel_session STATIC
    ${CMAKE_CURRENT_LIST_DIR}/BlockSink.h
    ${CMAKE_CURRENT_LIST_DIR}/FormatByteSize.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FormatByteSize.h
    ${CMAKE_CURRENT_LIST_DIR}/Session.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Session.h
    ${CMAKE_CURRENT_LIST_DIR}/TrafficCounters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrafficCounters.h
    ${CMAKE_CURRENT_LIST_DIR}/WireProtocol.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WireProtocol.h)
target_include_directories(nimbrel_session PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(nimbrel_session PUBLIC nimbrel_platform nimbrel_socket nimbrel_profiles Qt6::Core)
