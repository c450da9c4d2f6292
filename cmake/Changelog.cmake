# Changelog.cmake -- the releases in debian/changelog, as dpkg-parsechangelog reads them, turned into the software
# centres' release list.
# Sets PELMORA_RELEASE_DATE (YYYY-MM-DD of the newest release), PELMORA_APPSTREAM_RELEASES (the <release>
# elements), and copies the changelog to ${CMAKE_BINARY_DIR}/packaging/changelog.
set(changelog_file ${CMAKE_SOURCE_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog_file})
find_program(PELMORA_DPKG_PARSECHANGELOG dpkg-parsechangelog)
if(NOT PELMORA_DPKG_PARSECHANGELOG)
  message(FATAL_ERROR "No dpkg-parsechangelog to read the releases in debian/changelog: install dpkg-dev "
    "(Debian, Ubuntu, Fedora) or dpkg (Arch, Homebrew)")
endif()

# changelog_field(OFFSET FIELD OUT): FIELD of the entry OFFSET entries below the newest, "" past the oldest.
function(changelog_field offset field out)
  execute_process(COMMAND ${PELMORA_DPKG_PARSECHANGELOG} -l ${changelog_file} --offset ${offset} --count 1
      -S ${field}
    OUTPUT_VARIABLE value RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-parsechangelog cannot read debian/changelog")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

string(ASCII 1 semicolon)
string(ASCII 2 item_start)
set(PELMORA_APPSTREAM_RELEASES "")
set(offset 0)
while(TRUE)
  changelog_field(${offset} Version version)
  if(version STREQUAL "")
    break()
  endif()
  # The day of the release: string(TIMESTAMP) tells the time SOURCE_DATE_EPOCH holds.
  changelog_field(${offset} Timestamp timestamp)
  set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${timestamp})
  string(TIMESTAMP date "%Y-%m-%d" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
  if(offset EQUAL 0)
    set(PELMORA_RELEASE_DATE ${date})
  endif()
  # Each change, "  * text" and its indented lines, one item; XML's own characters escaped. A semicolon would split
  # a CMake list: it stands in as another character meanwhile.
  changelog_field(${offset} Changes changes)
  string(REPLACE "&" "&amp;" changes "${changes}")
  string(REPLACE "<" "&lt;" changes "${changes}")
  string(REPLACE ">" "&gt;" changes "${changes}")
  string(REPLACE ";" "${semicolon}" changes "${changes}")
  string(REGEX REPLACE "\n  \\* " "${item_start}" changes "${changes}")
  string(REGEX REPLACE "\n +" " " changes "${changes}")
  string(REPLACE "${item_start}" ";" items "${changes}")
  # The first is the entry's heading.
  list(REMOVE_AT items 0)
  set(list_items "")
  foreach(item IN LISTS items)
    string(STRIP "${item}" item)
    string(REPLACE "${semicolon}" ";" item "${item}")
    string(APPEND list_items "          <li>${item}</li>\n")
  endforeach()
  string(APPEND PELMORA_APPSTREAM_RELEASES "    <release version=\"${version}\" date=\"${date}\">\n"
    "      <description>\n        <ul>\n${list_items}        </ul>\n      </description>\n    </release>\n")
  math(EXPR offset "${offset} + 1")
endwhile()
if(NOT DEFINED PELMORA_RELEASE_DATE)
  message(FATAL_ERROR "debian/changelog holds no release")
endif()
# Installed as it is, compressed, as Debian keeps a changelog.
configure_file(${changelog_file} ${CMAKE_BINARY_DIR}/packaging/changelog COPYONLY)
