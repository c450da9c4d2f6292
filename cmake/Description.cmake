# Description.cmake -- what Pelmora is, read from packaging/description: its first line is the one-line summary,
# the rest the paragraphs (blank lines between them) that describe the game. Every description of the game is made
# from them at configure time: the Debian package's, the manual page's, the software centres' metadata and the
# README.txt of the Windows zip and of the Linux archive. The README's opening is the same text (lint.docs checks).
#
# PELMORA_SUMMARY            the summary, "Falling-circles arcade game"
# PELMORA_SUMMARY_LOWER      the same with a small first letter, for the manual page's NAME line
# PELMORA_DESCRIPTION        the paragraphs as plain text, as written
# PELMORA_DESCRIPTION_ROFF   the same for a manual page: paragraphs apart by .PP, lines safe from roff
# PELMORA_DESCRIPTION_XML    the same as AppStream <p> elements
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/description)
file(READ ${CMAKE_SOURCE_DIR}/packaging/description description)
string(REGEX REPLACE "\n+$" "" description "${description}")
string(FIND "${description}" "\n" end_of_summary)
string(SUBSTRING "${description}" 0 ${end_of_summary} PELMORA_SUMMARY)
math(EXPR start "${end_of_summary} + 1")
string(SUBSTRING "${description}" ${start} -1 PELMORA_DESCRIPTION)
string(SUBSTRING "${PELMORA_SUMMARY}" 0 1 first)
string(SUBSTRING "${PELMORA_SUMMARY}" 1 -1 rest)
string(TOLOWER "${first}" first)
set(PELMORA_SUMMARY_LOWER "${first}${rest}")

# roff: a line that starts with a dot or an apostrophe would be a request; a backslash starts an escape.
string(REPLACE "\\" "\\e" roff "${PELMORA_DESCRIPTION}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" roff "${roff}")
string(REPLACE "\n\n" "\n.PP\n" PELMORA_DESCRIPTION_ROFF "${roff}")

string(REPLACE "&" "&amp;" xml "${PELMORA_DESCRIPTION}")
string(REPLACE "<" "&lt;" xml "${xml}")
string(REPLACE ">" "&gt;" xml "${xml}")
string(REPLACE "\n" "\n      " xml "${xml}")
string(REPLACE "\n      \n      " "\n    </p>\n    <p>\n      " xml "${xml}")
set(PELMORA_DESCRIPTION_XML "    <p>\n      ${xml}\n    </p>")
