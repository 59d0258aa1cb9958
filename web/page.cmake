# The web page (included by the top CMakeLists.txt in the browser build): klok94.js and
# klok94.wasm, the program on the browser host, and the page around them. web/site.cmake writes
# into KLOK_WEB_OUT a folder a static web server can serve (index.html, the scripts and the
# WebAssembly under names that carry a hash of their contents, the service worker that keeps them
# for offline use, the web app manifest and its icons, each text file beside its .br and .gz) and
# klok94.html, the same page in one file that also works from the disk.
set(KLOK_WEB_OUT "${CMAKE_BINARY_DIR}/site" CACHE PATH "where the page is written")

find_program(KLOK_BROTLI brotli)
find_program(KLOK_GZIP gzip)
find_program(KLOK_TERSER terser)
if(NOT KLOK_BROTLI OR NOT KLOK_GZIP OR NOT KLOK_TERSER)
  message(FATAL_ERROR "the page is written minified and precompressed: install terser, brotli and gzip (scripts/install-deps.sh web)")
endif()

# The program never blocks: at each wait it returns to the browser's event loop, and the page's
# script resumes it from a timer, a key handler or a finished fetch (app/browser_main.cpp), so
# no stack is saved and restored behind its back. Exceptions and tail calls as the program is
# compiled (CMakeLists.txt). -Oz: binaryen's size optimisations at link time. No file system
# (the data file is fetched by the page), no setjmp, no eval, the page's own Module settings
# alone, and emmalloc, the smaller allocator.
set(KLOK_WEB_LINK
  -Oz -fwasm-exceptions -mtail-call
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sFILESYSTEM=0 -sSUPPORT_LONGJMP=0 -sDYNAMIC_EXECUTION=0
  -sTEXTDECODER=2 -sMALLOC=emmalloc -sINCOMING_MODULE_JS_API=onRuntimeInitialized
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free -sEXPORTED_RUNTIME_METHODS=UTF8ToString)

add_library(klok_browser_main OBJECT src/app/browser_main.cpp src/app/browser_graph_tables.cpp)
target_link_libraries(klok_browser_main PRIVATE klok_program klok_browser)
# Served: klok94.js loads klok94.wasm beside it.
add_executable(klok94 $<TARGET_OBJECTS:klok_browser_main>)
target_link_libraries(klok94 PRIVATE klok_program klok_browser)
target_link_options(klok94 PRIVATE ${KLOK_WEB_LINK})
# One file: the WebAssembly embedded in the script, the script and page.js in the page.
add_executable(klok94_single $<TARGET_OBJECTS:klok_browser_main>)
target_link_libraries(klok94_single PRIVATE klok_program klok_browser)
target_link_options(klok94_single PRIVATE ${KLOK_WEB_LINK} -sSINGLE_FILE=1)

set(KLOK_WEB_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html ${CMAKE_CURRENT_SOURCE_DIR}/web/embed.js ${CMAKE_CURRENT_SOURCE_DIR}/web/page.js
  ${CMAKE_CURRENT_SOURCE_DIR}/web/accessible_text.js
  ${CMAKE_CURRENT_SOURCE_DIR}/web/service_worker.js ${CMAKE_CURRENT_SOURCE_DIR}/web/klok94.webmanifest
  ${CMAKE_CURRENT_SOURCE_DIR}/web/site.cmake ${CMAKE_CURRENT_SOURCE_DIR}/web/single_file.cmake
  ${CMAKE_CURRENT_SOURCE_DIR}/data/icons/klok94-32.png ${CMAKE_CURRENT_SOURCE_DIR}/data/icons/klok94-192.png
  ${CMAKE_CURRENT_SOURCE_DIR}/data/icons/klok94-512.png)
add_custom_command(
  OUTPUT ${KLOK_WEB_OUT}/index.html ${KLOK_WEB_OUT}/service_worker.js ${KLOK_WEB_OUT}/klok94.html
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR} -DPROGRAM=$<TARGET_FILE:klok94>
          -DSINGLE=$<TARGET_FILE:klok94_single> -DOUT=${KLOK_WEB_OUT}
          -DBROTLI=${KLOK_BROTLI} -DGZIP=${KLOK_GZIP} -DTERSER=${KLOK_TERSER} -P ${CMAKE_CURRENT_SOURCE_DIR}/web/site.cmake
  DEPENDS klok94 klok94_single ${KLOK_WEB_SOURCES}
  VERBATIM)
add_custom_target(site ALL DEPENDS ${KLOK_WEB_OUT}/klok94.html)
