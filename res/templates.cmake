# The dialog templates, the application icon and the version resource, as data (no Qt).
add_library(vellomar_res_ui STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/dialog_templates.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/icon_resources.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/version_resource.cpp)
target_include_directories(vellomar_res_ui PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(vellomar_res_ui PRIVATE vellomar_warnings)
set(VELLOMAR_ICON_XPM_16 ${CMAKE_CURRENT_SOURCE_DIR}/vellomar_16.xpm PARENT_SCOPE)
set(VELLOMAR_ICON_XPM_32 ${CMAKE_CURRENT_SOURCE_DIR}/vellomar_32.xpm PARENT_SCOPE)
