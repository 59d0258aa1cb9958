# Writes OUT: the page PAGE with its two scripts, PAGE_SCRIPT and PROGRAM (the program with its
# WebAssembly embedded), written into it, so that one file holds everything.
file(READ ${PAGE} page)
file(READ ${PAGE_SCRIPT} page_script)
file(READ ${PROGRAM} program)
foreach(script page_script program)
  string(FIND "${${script}}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${script} holds </script and cannot be written into the page")
  endif()
endforeach()
string(REPLACE "<script src=\"page.js\"></script>" "<script>\n${page_script}</script>" page "${page}")
string(REPLACE "<script src=\"klok94.js\"></script>" "<script>\n${program}</script>" page "${page}")
file(WRITE ${OUT} "${page}")
