# Download.cmake -- what the downloads share (the Windows zip, the Linux archive): game and demo, the font as
# arial.ttf with its licence, README.txt and LICENSE, side by side in one folder, packed by cpack.

# pelmora_download(OUT GENERATOR FILE_NAME IN_A_FOLDER): OUT holds the FONT-LICENSE.txt and README.txt made for
# this download; IN_A_FOLDER says whether the files sit in a folder of FILE_NAME's name or at the top. A macro,
# as cpack reads its settings, and install its skip of the build, from the calling folder's scope.
macro(pelmora_download out generator file_name in_a_folder)
  install(TARGETS game demo RUNTIME DESTINATION . COMPONENT game)
  install(FILES ${PELMORA_STAGED_FONT} ${out}/FONT-LICENSE.txt ${out}/README.txt
    ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . COMPONENT game)

  # cpack packs what is built and builds nothing (as for the Debian package).
  set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
  set(CPACK_GENERATOR ${generator})
  set(CPACK_PACKAGE_NAME pelmora)
  set(CPACK_PACKAGE_VENDOR "The Pelmora developers")
  set(CPACK_PACKAGE_FILE_NAME ${file_name})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ${in_a_folder})
  set(CPACK_STRIP_FILES ON)
  include(CPack)
endmacro()
