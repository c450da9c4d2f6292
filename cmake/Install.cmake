# Install.cmake -- where `cmake --install` puts the game: programs under libexec/pelmora, the data
# folder share/pelmora with arial.ttf, launchers on the PATH that run a program inside that folder,
# and the desktop entry, software-centre metadata, icon, man page, changelog and copyright.
# Components: "game" is everything but the launchers and the font; "launchers" puts them in bin;
# "font" is the staged copy. Only for the Debian package, which ships no font and keeps games' commands
# in games: "games-launchers" and "font-link" (a link to the font package's own file).
include(GNUInstallDirs)

# The name software centres know the game by: its desktop entry's and its metadata's.
set(PELMORA_APP_ID io.github.pelmora.pelmora)
# Where the game is published; its screenshot is there as docs/screenshot.png.
set(PELMORA_HOMEPAGE https://github.com/pelmora/pelmora)
# The releases, from debian/changelog: the newest one's date and the software centres' list of them.
include(${CMAKE_CURRENT_LIST_DIR}/Changelog.cmake)

set(PELMORA_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/pelmora)
set(PELMORA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/pelmora)
set(packaging_dir ${CMAKE_SOURCE_DIR}/packaging)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS game demo RUNTIME DESTINATION ${PELMORA_PROGRAM_DIR} COMPONENT game)
install(FILES ${PELMORA_STAGED_FONT} DESTINATION ${PELMORA_DATA_DIR} COMPONENT font)

# The launchers find the program and the data relative to themselves, so an unpacked root works too.
# The same pair goes in bin, or in games for the Debian package.
foreach(place bin:launchers games:games-launchers)
  string(REPLACE ":" ";" place ${place})
  list(GET place 0 launcher_dir)
  list(GET place 1 launcher_component)
  if(launcher_dir STREQUAL "bin")
    set(launcher_dir ${CMAKE_INSTALL_BINDIR})
    unset(exclude)
  else()
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  set(full_dir ${CMAKE_INSTALL_PREFIX}/${launcher_dir})
  file(RELATIVE_PATH LAUNCHER_PROGRAM_DIR ${full_dir} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/pelmora)
  file(RELATIVE_PATH LAUNCHER_DATA_DIR ${full_dir} ${CMAKE_INSTALL_FULL_DATADIR}/pelmora)
  foreach(launcher pelmora:game pelmora-demo:demo)
    string(REPLACE ":" ";" launcher ${launcher})
    list(GET launcher 0 LAUNCHER_NAME)
    list(GET launcher 1 LAUNCHER_PROGRAM)
    configure_file(${packaging_dir}/launcher.sh.in ${packaging_out}/${launcher_component}/${LAUNCHER_NAME} @ONLY)
    install(PROGRAMS ${packaging_out}/${launcher_component}/${LAUNCHER_NAME} DESTINATION ${launcher_dir}
      COMPONENT ${launcher_component} ${exclude})
  endforeach()
endforeach()

install(FILES ${packaging_dir}/pelmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  RENAME ${PELMORA_APP_ID}.desktop COMPONENT game)
# Who makes the game, in the form the AppStream of the machine that builds the package reads: 1.0 (Debian 13 on)
# deprecates <developer_name> for <developer id><name>, which 0.16 (Debian 12) does not know.
set(PELMORA_APPSTREAM_DEVELOPER "  <developer id=\"io.github.pelmora\">\n    <name>The Pelmora developers</name>\n  </developer>")
find_program(PELMORA_APPSTREAMCLI appstreamcli)
if(PELMORA_APPSTREAMCLI)
  execute_process(COMMAND ${PELMORA_APPSTREAMCLI} --version OUTPUT_VARIABLE appstream_version ERROR_QUIET)
  string(REGEX MATCH "[0-9]+\\.[0-9]+(\\.[0-9]+)?" appstream_version "${appstream_version}")
  if(appstream_version AND appstream_version VERSION_LESS 1.0)
    set(PELMORA_APPSTREAM_DEVELOPER "  <developer_name>The Pelmora developers</developer_name>")
  endif()
endif()
configure_file(${packaging_dir}/metainfo.xml.in ${packaging_out}/${PELMORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${packaging_out}/${PELMORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  COMPONENT game)
install(FILES ${packaging_dir}/pelmora.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pelmora COMPONENT game)

# The Debian package's arial.ttf: a relative link to the font file itself, which the font package owns (Debian
# wants links within /usr relative; debian/rules names the owner as a dependency).
get_filename_component(font_file ${PELMORA_FONT_FOUND} REALPATH)
file(RELATIVE_PATH font_link_target ${CMAKE_INSTALL_PREFIX}/${PELMORA_DATA_DIR} ${font_file})
file(MAKE_DIRECTORY ${packaging_out}/font-link)
file(CREATE_LINK ${font_link_target} ${packaging_out}/font-link/arial.ttf SYMBOLIC)
install(FILES ${packaging_out}/font-link/arial.ttf DESTINATION ${PELMORA_DATA_DIR} COMPONENT font-link
  EXCLUDE_FROM_ALL)

# A PNG icon for menus that take no SVG, when a renderer is at hand.
find_program(PELMORA_RSVG_CONVERT rsvg-convert)
if(PELMORA_RSVG_CONVERT)
  set(PELMORA_ICON_PNG ${packaging_out}/pelmora.png)
  add_custom_command(OUTPUT ${PELMORA_ICON_PNG}
    COMMAND ${PELMORA_RSVG_CONVERT} -w 128 -h 128 -o ${PELMORA_ICON_PNG} ${packaging_dir}/pelmora.svg
    DEPENDS ${packaging_dir}/pelmora.svg
    COMMENT "Rendering the 128x128 icon")
  add_custom_target(icon ALL DEPENDS ${PELMORA_ICON_PNG})
  add_dependencies(installables icon)
  install(FILES ${PELMORA_ICON_PNG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps COMPONENT game)
else()
  message(STATUS "No rsvg-convert: the icon is installed as SVG only")
endif()

# The changelog, compressed as Debian keeps it (-n: no name or time in the bytes).
find_program(PELMORA_GZIP gzip)
if(PELMORA_GZIP)
  add_custom_command(OUTPUT ${packaging_out}/changelog.gz
    COMMAND ${PELMORA_GZIP} -9nf -k ${packaging_out}/changelog
    DEPENDS ${packaging_out}/changelog
    COMMENT "Compressing the changelog")
  add_custom_target(changelog ALL DEPENDS ${packaging_out}/changelog.gz)
  add_dependencies(installables changelog)
  set(changelog_suffix .gz)
endif()
install(FILES ${packaging_out}/changelog${changelog_suffix} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pelmora
  COMPONENT game)

# The man page, compressed as Debian keeps them; pelmora-demo's is a link to it.
configure_file(${packaging_dir}/pelmora.6.in ${packaging_out}/pelmora.6 @ONLY)
if(PELMORA_GZIP)
  add_custom_command(OUTPUT ${packaging_out}/pelmora.6.gz
    COMMAND ${PELMORA_GZIP} -9nf -k ${packaging_out}/pelmora.6
    DEPENDS ${packaging_out}/pelmora.6
    COMMENT "Compressing the man page")
  add_custom_target(manpage ALL DEPENDS ${packaging_out}/pelmora.6.gz)
  add_dependencies(installables manpage)
  set(man_suffix .gz)
endif()
file(CREATE_LINK pelmora.6${man_suffix} ${packaging_out}/pelmora-demo.6${man_suffix} SYMBOLIC)
install(FILES ${packaging_out}/pelmora.6${man_suffix} ${packaging_out}/pelmora-demo.6${man_suffix}
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
