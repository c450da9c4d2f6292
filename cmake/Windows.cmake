# Windows.cmake -- the Windows download (cpack -G ZIP): pelmora-<version>-win64.zip holding game.exe and
# demo.exe, the font as arial.ttf beside them with its licence, LICENSE and README.txt. Everything sits at
# the top of the zip, so "Extract all" gives one folder to play from.

set(windows_out ${CMAKE_BINARY_DIR}/packaging/windows)
pelmora_font_license(${windows_out}/FONT-LICENSE.txt)
if(NOT PELMORA_FONT_LICENSE_FOUND)
  message(WARNING "No licence text for ${PELMORA_FONT_FOUND}: pass -DPELMORA_FONT_LICENSE=FILE; no zip until then")
  return()
endif()
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/README.txt.in ${windows_out}/README.txt @ONLY)
message(STATUS "Windows zip: arial.ttf is ${PELMORA_FONT_FOUND}, licence from ${PELMORA_FONT_LICENSE_FOUND}")

install(TARGETS game demo RUNTIME DESTINATION . COMPONENT game)
install(FILES ${PELMORA_STAGED_FONT} ${windows_out}/FONT-LICENSE.txt ${windows_out}/README.txt
  ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . COMPONENT game)

# cpack packs what is built and builds nothing (as for the Debian package).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME pelmora)
set(CPACK_PACKAGE_VENDOR "The Pelmora developers")
set(PELMORA_WINDOWS_ZIP pelmora-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_FILE_NAME ${PELMORA_WINDOWS_ZIP})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
