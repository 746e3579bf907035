# The handset panel: the button table and its hit tests (widget-free), the
# picture painter, and the panel's widgets with the shipped pictures.
add_library(nimbrel_handset STATIC
    ${CMAKE_CURRENT_LIST_DIR}/HandsetTable.cpp ${CMAKE_CURRENT_LIST_DIR}/HandsetTable.h
    ${CMAKE_CURRENT_LIST_DIR}/HandsetMouse.cpp ${CMAKE_CURRENT_LIST_DIR}/HandsetMouse.h
    ${CMAKE_CURRENT_LIST_DIR}/RemoteImagePainter.cpp ${CMAKE_CURRENT_LIST_DIR}/RemoteImagePainter.h
    ${CMAKE_CURRENT_LIST_DIR}/RemoteImage.cpp ${CMAKE_CURRENT_LIST_DIR}/RemoteImage.h
    ${CMAKE_CURRENT_LIST_DIR}/HandsetPanel.cpp ${CMAKE_CURRENT_LIST_DIR}/HandsetPanel.h
    ${CMAKE_CURRENT_LIST_DIR}/resources/handset.qrc)
target_include_directories(nimbrel_handset PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(nimbrel_handset PUBLIC
    nimbrel_autoconnect nimbrel_profiles nimbrel_socket nimbrel_platform Qt6::Widgets)
