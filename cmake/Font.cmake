# Stages the font the game reads as "arial.ttf" beside the executables.
# Liberation Sans (metric-compatible with the face the name refers to) by default;
# -DPELMORA_FONT=/path/to.ttf picks another.
set(PELMORA_FONT "" CACHE FILEPATH "TrueType font staged as arial.ttf beside the game")
if(NOT PELMORA_FONT)
  foreach(candidate
      /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
      /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf
      /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
    if(EXISTS ${candidate})
      set(PELMORA_FONT_FOUND ${candidate})
      break()
    endif()
  endforeach()
else()
  set(PELMORA_FONT_FOUND ${PELMORA_FONT})
endif()
if(NOT PELMORA_FONT_FOUND OR NOT EXISTS ${PELMORA_FONT_FOUND})
  message(FATAL_ERROR "No TrueType font for the game: install fonts-liberation2 (Debian 12) or fonts-liberation (13 on), or pass -DPELMORA_FONT=/path/to.ttf")
endif()
message(STATUS "Font staged as arial.ttf: ${PELMORA_FONT_FOUND}")

set(PELMORA_STAGED_FONT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/arial.ttf)
add_custom_command(OUTPUT ${PELMORA_STAGED_FONT}
  COMMAND ${CMAKE_COMMAND} -E copy ${PELMORA_FONT_FOUND} ${PELMORA_STAGED_FONT}
  DEPENDS ${PELMORA_FONT_FOUND}
  COMMENT "Staging arial.ttf")
add_custom_target(font ALL DEPENDS ${PELMORA_STAGED_FONT})

# pelmora_font_license(FILE): writes the staged font's licence to FILE, for the downloads that carry the font (the
# Windows zip, the Linux archive), and sets PELMORA_FONT_LICENSE_FOUND to where it came from; left empty when
# there is none. By default the copyright file of the Debian package that owns the staged font (fonts-liberation2's
# holds the SIL Open Font License 1.1 in full); -DPELMORA_FONT_LICENSE=FILE gives another.
set(PELMORA_FONT_LICENSE "" CACHE FILEPATH "Licence text of the staged font, shipped beside it in the downloads")
function(pelmora_font_license file)
  set(license ${PELMORA_FONT_LICENSE})
  set(origin "${license}")
  find_program(PELMORA_DPKG dpkg)
  if(NOT license AND PELMORA_DPKG)
    get_filename_component(font_real ${PELMORA_FONT_FOUND} REALPATH)
    foreach(font_path IN ITEMS ${PELMORA_FONT_FOUND} ${font_real})
      execute_process(COMMAND ${PELMORA_DPKG} -S ${font_path}
        OUTPUT_VARIABLE owner RESULT_VARIABLE owner_status ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(owner_status EQUAL 0 AND owner MATCHES "^([^:, ]+)(:[^:]+)?: " AND
         EXISTS /usr/share/doc/${CMAKE_MATCH_1}/copyright)
        set(license /usr/share/doc/${CMAKE_MATCH_1}/copyright)
        set(origin "${CMAKE_MATCH_1}")
        break()
      endif()
    endforeach()
  endif()
  if(NOT license OR NOT EXISTS ${license})
    set(PELMORA_FONT_LICENSE_FOUND "" PARENT_SCOPE)
    return()
  endif()
  get_filename_component(font_name ${PELMORA_FONT_FOUND} NAME)
  file(READ ${license} license_text)
  file(WRITE ${file}
    "arial.ttf is ${font_name}, renamed so that the game finds it (from ${origin}).\n"
    "It is not part of Pelmora; its copyright and licence follow.\n\n${license_text}")
  set(PELMORA_FONT_LICENSE_FOUND ${license} PARENT_SCOPE)
endfunction()
