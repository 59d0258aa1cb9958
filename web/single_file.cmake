# Writes OUT: the page PAGE with its two scripts, PAGE_SCRIPT and PROGRAM (the program with its
# WebAssembly embedded), written into it, and its icon ICON as a data: URL, so that one file
# holds everything.
file(READ ${PAGE} page)
file(READ ${PAGE_SCRIPT} page_script)
file(READ ${PROGRAM} program)
foreach(script page_script program)
  string(FIND "${${script}}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${script} holds </script and cannot be written into the page")
  endif()
endforeach()
# The icon's bytes percent-encoded, which a data: URL takes as they are.
file(READ ${ICON} icon HEX)
string(REGEX REPLACE "(..)" "%\\1" icon "${icon}")

function(replace_in_page from to)
  string(FIND "${page}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} has no ${from}")
  endif()
  string(REPLACE "${from}" "${to}" replaced "${page}")
  set(page "${replaced}" PARENT_SCOPE)
endfunction()
replace_in_page("<script src=\"page.js\"></script>" "<script>\n${page_script}</script>")
replace_in_page("<script src=\"klok94.js\"></script>" "<script>\n${program}</script>")
replace_in_page("href=\"klok94.png\"" "href=\"data:image/png,${icon}\"")
file(WRITE ${OUT} "${page}")
