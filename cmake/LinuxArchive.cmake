# LinuxArchive.cmake -- the Linux download (cpack -G TGZ): pelmora-<version>-linux-<processor>.tar.gz, one folder
# holding game and demo with SFML and the C++ runtime linked in, the font as arial.ttf with its licence, the
# pelmora and pelmora-demo launchers that start them from that folder, LICENSE and README.txt. Built on the
# oldest system it should run on (scripts/linux-archives uses Debian 11, glibc 2.31): a program built against a
# newer C library refuses to start on an older one.

# The shared libraries the programs may need: the C library's own (its loader's name depends on the processor) and
# those every X11 desktop has. The archive's check fails on any other, and README.txt lists these for players.
set(PELMORA_LINUX_ARCHIVE_LIBRARIES libc.so.6 libm.so.6 libpthread.so.0 libdl.so.2 librt.so.1)
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  list(APPEND PELMORA_LINUX_ARCHIVE_LIBRARIES ld-linux-x86-64.so.2)
elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  list(APPEND PELMORA_LINUX_ARCHIVE_LIBRARIES ld-linux-aarch64.so.1)
endif()
list(APPEND PELMORA_LINUX_ARCHIVE_LIBRARIES
  libX11.so.6 libXrandr.so.2 libXcursor.so.1 libGL.so.1 libudev.so.1 libfreetype.so.6)
# The newest version of the C library whose symbols the programs may use: Debian 11's, Ubuntu 20.04's.
set(PELMORA_LINUX_ARCHIVE_GLIBC 2.31)

set(PELMORA_LINUX_ARCHIVE pelmora-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(archive_out ${CMAKE_BINARY_DIR}/packaging/linux)
pelmora_font_license(${archive_out}/FONT-LICENSE.txt)
if(NOT PELMORA_FONT_LICENSE_FOUND)
  message(FATAL_ERROR "No licence text for ${PELMORA_FONT_FOUND}: pass -DPELMORA_FONT_LICENSE=FILE")
endif()
string(REPLACE ";" " " PELMORA_LINUX_ARCHIVE_LIBRARY_LIST "${PELMORA_LINUX_ARCHIVE_LIBRARIES}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/linux/README.txt.in ${archive_out}/README.txt @ONLY)
message(STATUS "Linux archive ${PELMORA_LINUX_ARCHIVE}: arial.ttf is ${PELMORA_FONT_FOUND}")

# The launchers run a program inside their own folder, where the font is, from wherever they are called.
set(LAUNCHER_DATA_DIR .)
set(LAUNCHER_PROGRAM_DIR .)
foreach(launcher pelmora:game pelmora-demo:demo)
  string(REPLACE ":" ";" launcher ${launcher})
  list(GET launcher 0 LAUNCHER_NAME)
  list(GET launcher 1 LAUNCHER_PROGRAM)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/launcher.sh.in ${archive_out}/${LAUNCHER_NAME} @ONLY)
  install(PROGRAMS ${archive_out}/${LAUNCHER_NAME} DESTINATION . COMPONENT game)
endforeach()

# One folder of the archive's name, so unpacking leaves nothing scattered.
include(cmake/Download.cmake)
pelmora_download(${archive_out} TGZ ${PELMORA_LINUX_ARCHIVE} ON)
