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

set(PELMORA_WINDOWS_ZIP_NAME pelmora-${PROJECT_VERSION}-win64)
include(cmake/Download.cmake)
pelmora_download(${windows_out} ZIP ${PELMORA_WINDOWS_ZIP_NAME} OFF)
