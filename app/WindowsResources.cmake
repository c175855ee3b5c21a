# The Windows program's resources (mascot.rc.in): her icon from the assets,
# the version of the project with a Japanese description, and the manifest.
set(MASCOT_PRODUCT_NAME "メイドさんランチャー")
set(MASCOT_DESCRIPTION "デスクトップに立つメイドさんのプログラムランチャー")
set(version_parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
list(TRANSFORM version_parts REPLACE "^$" "0")
list(LENGTH version_parts version_count)
while(version_count LESS 4)
  list(APPEND version_parts 0)
  list(LENGTH version_parts version_count)
endwhile()
list(JOIN version_parts "," MASCOT_FILE_VERSION)
list(JOIN version_parts "." MASCOT_FILE_VERSION_DOTTED)
get_target_property(MASCOT_ICO_FILE app_icon ICO_FILE)
set(MASCOT_MANIFEST_FILE ${CMAKE_CURRENT_BINARY_DIR}/mascot.exe.manifest)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/mascot.exe.manifest ${MASCOT_MANIFEST_FILE} @ONLY)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/mascot.rc.in ${CMAKE_CURRENT_BINARY_DIR}/mascot.rc @ONLY)

target_sources(mascot PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/mascot.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/mascot.rc PROPERTIES
  OBJECT_DEPENDS "${MASCOT_ICO_FILE};${MASCOT_MANIFEST_FILE}")
# The resource compiler finds AppResources.h with the toolkit's headers.
target_include_directories(mascot PRIVATE ${PROJECT_SOURCE_DIR}/platform/win32)
add_dependencies(mascot app_icon)
# The manifest is our own resource: the Visual Studio linker must not add its own.
if(MSVC)
  target_link_options(mascot PRIVATE /MANIFEST:NO)
endif()
