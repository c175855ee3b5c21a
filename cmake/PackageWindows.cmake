# The Windows release: what `cmake --install` puts in place and the ZIP that
# CPack makes of it (scripts/package-windows.sh). One folder,
# mascot-<version>-windows-x64, holding
#   mascot.exe            statically linked: no DLL beside it
#   README.txt            a short Japanese guide (UTF-8 with a BOM, CR LF)
#   Data\Data00.ini       the Windows sample list, never the build tree's own copy
#   Data\T_1.bmp, T_2.bmp her two pictures
install(TARGETS mascot RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/data/windows/Data00.ini DESTINATION Data)
get_target_property(mascot_data_dir data_folder DATA_DIR)
install(FILES ${mascot_data_dir}/T_1.bmp ${mascot_data_dir}/T_2.bmp DESTINATION Data)
set(MASCOT_VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/data/windows/README.txt.in ${PROJECT_BINARY_DIR}/README.txt
               @ONLY NEWLINE_STYLE WIN32)
install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME mascot)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME mascot-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
