# The web page (included by the top CMakeLists.txt in the browser build): klok94.js and
# klok94.wasm, the program on the browser host, and the page around them. It writes into
# KLOK_WEB_OUT a folder a static web server can serve (index.html, page.js, klok94.js,
# klok94.wasm, the icon klok94.png) and klok94.html, the same page in one file that also works from the disk.
set(KLOK_WEB_OUT "${CMAKE_BINARY_DIR}/site" CACHE PATH "where the page is written")

# The program's waits block: Asyncify lets them sleep in the browser's event loop.
set(KLOK_WEB_LINK
  -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString)

add_library(klok_browser_main OBJECT src/app/browser_main.cpp)
target_link_libraries(klok_browser_main PRIVATE klok_program klok_browser)
# Served: klok94.js loads klok94.wasm beside it.
add_executable(klok94 $<TARGET_OBJECTS:klok_browser_main>)
target_link_libraries(klok94 PRIVATE klok_program klok_browser)
target_link_options(klok94 PRIVATE ${KLOK_WEB_LINK})
# One file: the WebAssembly embedded in the script, the script and page.js in the page.
add_executable(klok94_single $<TARGET_OBJECTS:klok_browser_main>)
target_link_libraries(klok94_single PRIVATE klok_program klok_browser)
target_link_options(klok94_single PRIVATE ${KLOK_WEB_LINK} -sSINGLE_FILE=1)

set(KLOK_PAGE ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html)
set(KLOK_PAGE_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/web/page.js)
set(KLOK_SINGLE_FILE ${CMAKE_CURRENT_SOURCE_DIR}/web/single_file.cmake)
set(KLOK_PAGE_ICON ${CMAKE_CURRENT_SOURCE_DIR}/data/icons/klok94-32.png)
add_custom_command(
  OUTPUT ${KLOK_WEB_OUT}/index.html ${KLOK_WEB_OUT}/page.js ${KLOK_WEB_OUT}/klok94.js
         ${KLOK_WEB_OUT}/klok94.wasm ${KLOK_WEB_OUT}/klok94.png ${KLOK_WEB_OUT}/klok94.html
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KLOK_WEB_OUT}
  COMMAND ${CMAKE_COMMAND} -E copy ${KLOK_PAGE} ${KLOK_PAGE_SCRIPT}
          $<TARGET_FILE_DIR:klok94>/klok94.js $<TARGET_FILE_DIR:klok94>/klok94.wasm ${KLOK_WEB_OUT}
  COMMAND ${CMAKE_COMMAND} -E copy ${KLOK_PAGE_ICON} ${KLOK_WEB_OUT}/klok94.png
  COMMAND ${CMAKE_COMMAND} -DPAGE=${KLOK_PAGE} -DPAGE_SCRIPT=${KLOK_PAGE_SCRIPT} -DICON=${KLOK_PAGE_ICON}
          -DPROGRAM=$<TARGET_FILE_DIR:klok94_single>/klok94_single.js -DOUT=${KLOK_WEB_OUT}/klok94.html
          -P ${KLOK_SINGLE_FILE}
  DEPENDS klok94 klok94_single ${KLOK_PAGE} ${KLOK_PAGE_SCRIPT} ${KLOK_SINGLE_FILE} ${KLOK_PAGE_ICON}
  VERBATIM)
add_custom_target(site ALL DEPENDS ${KLOK_WEB_OUT}/klok94.html)
