# Changelog.cmake -- the releases in debian/changelog, turned into the software centres' release list, and the one
# time every packaged file carries.
# Sets PELMORA_RELEASE_DATE (YYYY-MM-DD of this version), PELMORA_APPSTREAM_RELEASES (the <release> elements),
# PELMORA_SOURCE_DATE_EPOCH, and copies the changelog to ${CMAKE_BINARY_DIR}/packaging/changelog.

# Days since 1970-01-01 of a civil date (the proleptic Gregorian calendar, as date(1) counts).
function(pelmora_days_since_epoch year month day out)
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR shifted_month "(${month} + 9) % 12")
  math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()

function(pelmora_xml_escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Reads debian/changelog, the one record of the releases, into the software centres' <release> elements and the
# date of the newest. A semicolon would split a line in two, as CMake lists go: it stands in as another character
# meanwhile.
set(changelog_file ${CMAKE_SOURCE_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog_file})
file(READ ${changelog_file} changelog)
string(ASCII 1 semicolon)
string(REPLACE ";" "${semicolon}" changelog "${changelog}")
string(REPLACE "\n" ";" changelog_lines "${changelog}")
set(appstream "")
set(appstream_items "")
set(change_lines "")
set(release_version "")
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)

# Ends the change being read, adding it to the release being read.
macro(pelmora_end_change)
  if(change_lines)
    list(JOIN change_lines " " change_text)
    pelmora_xml_escape("${change_text}" change_text)
    string(APPEND appstream_items "          <li>${change_text}</li>\n")
    set(change_lines "")
  endif()
endmacro()

foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^pelmora \\(([^)]+)\\) ")
    set(release_version ${CMAKE_MATCH_1})
    set(appstream_items "")
  elseif(line MATCHES "^  \\* (.+)$")
    pelmora_end_change()
    set(change_lines "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^    ([^ ].*)$" AND change_lines)
    list(APPEND change_lines "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    pelmora_end_change()
    math(EXPR day "${CMAKE_MATCH_1}")
    list(FIND month_names ${CMAKE_MATCH_2} month)
    math(EXPR month "${month} + 1")
    set(year ${CMAKE_MATCH_3})
    if(month EQUAL 0 OR NOT release_version OR NOT appstream_items)
      message(FATAL_ERROR "debian/changelog: cannot read the entry that ends with \"${line}\"")
    endif()
    pelmora_days_since_epoch(${year} ${month} ${day} days)
    # YYYY-MM-DD, as AppStream and the manual page date a release.
    if(month LESS 10)
      set(month 0${month})
    endif()
    if(day LESS 10)
      set(day 0${day})
    endif()
    set(release_date ${year}-${month}-${day})
    if(NOT DEFINED PELMORA_RELEASE_DATE)
      set(PELMORA_RELEASE_DATE ${release_date})
      set(release_days ${days})
    endif()
    string(APPEND appstream "    <release version=\"${release_version}\" date=\"${release_date}\">\n"
      "      <description>\n        <ul>\n${appstream_items}        </ul>\n      </description>\n    </release>\n")
    set(release_version "")
  elseif(NOT line STREQUAL "")
    message(FATAL_ERROR "debian/changelog: cannot read the line \"${line}\"")
  endif()
endforeach()
if(NOT DEFINED PELMORA_RELEASE_DATE)
  message(FATAL_ERROR "debian/changelog holds no release")
endif()
string(REPLACE "${semicolon}" ";" PELMORA_APPSTREAM_RELEASES "${appstream}")
# Installed as it is, compressed, as Debian keeps a changelog.
configure_file(${changelog_file} ${CMAKE_BINARY_DIR}/packaging/changelog COPYONLY)

# Every file in the package carries this time, so two builds of one commit are the same bytes: the time a
# packager's tools hand over, else that of the last commit, else the release date's midnight.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(PELMORA_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE PELMORA_SOURCE_DATE_EPOCH RESULT_VARIABLE git_status
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT GIT_FOUND OR NOT git_status EQUAL 0 OR NOT PELMORA_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    math(EXPR PELMORA_SOURCE_DATE_EPOCH "${release_days} * 86400")
  endif()
endif()
