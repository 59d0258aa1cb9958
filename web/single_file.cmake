# Included by web/site.cmake: writes SINGLE_OUT, the page PAGE with its four scripts, the texts
# single_embed_script, single_page_script, single_text_script and the file PROGRAM (the program
# with its WebAssembly embedded), written into it, and its icon ICON as a data: URL, so that one file holds
# everything. A page opened from the disk can have no service worker and no web app manifest:
# the lines that name them are left out.
file(READ ${PAGE} single_page)
file(READ ${PROGRAM} single_program)
foreach(script single_embed_script single_page_script single_text_script single_program)
  string(FIND "${${script}}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${script} holds </script and cannot be written into the page")
  endif()
endforeach()
# The icon's bytes percent-encoded, which a data: URL takes as they are.
file(READ ${ICON} single_icon HEX)
string(REGEX REPLACE "(..)" "%\\1" single_icon "${single_icon}")

replace_in(single_page "<link rel=\"manifest\" href=\"klok94.webmanifest\">\n" "")
replace_in(single_page "<link rel=\"apple-touch-icon\" href=\"klok94-192.png\">\n" "")
replace_in(single_page "<script src=\"embed.js\"></script>" "<script>\n${single_embed_script}</script>")
replace_in(single_page "<script src=\"page.js\"></script>" "<script>\n${single_page_script}</script>")
replace_in(single_page "<script src=\"accessible_text.js\"></script>" "<script>\n${single_text_script}</script>")
replace_in(single_page "<script src=\"klok94.js\"></script>" "<script>\n${single_program}</script>")
replace_in(single_page "href=\"klok94.png\"" "href=\"data:image/png,${single_icon}\"")
file(WRITE ${SINGLE_OUT} "${single_page}")
