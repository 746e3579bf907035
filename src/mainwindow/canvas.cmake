# The picture area: the canvas that shows the decoder's visible image with its
# status texts, the background colour choice and screenshots.
add_library(nimbrel_canvas STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ScreenCanvas.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScreenCanvas.h
    ${CMAKE_CURRENT_LIST_DIR}/BackgroundColor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BackgroundColor.h
    ${CMAKE_CURRENT_LIST_DIR}/Screenshot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Screenshot.h)
target_include_directories(nimbrel_canvas PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(nimbrel_canvas PUBLIC nimbrel_decoder nimbrel_platform Qt6::Widgets)
