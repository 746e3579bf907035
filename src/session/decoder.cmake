# The OSD decoder: block stores and the painting of the two images. Widget-free
# and independent of the session, so tests and the benchmark drive it alone.
add_library(nimbrel_decoder STATIC
    ${CMAKE_CURRENT_LIST_DIR}/OsdBlock.h
    ${CMAKE_CURRENT_LIST_DIR}/OsdColor.h
    ${CMAKE_CURRENT_LIST_DIR}/OsdDecoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OsdDecoder.h
    ${CMAKE_CURRENT_LIST_DIR}/BlockSink.h)
target_include_directories(nimbrel_decoder PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(nimbrel_decoder PUBLIC nimbrel_platform nimbrel_socket Qt6::Gui)
