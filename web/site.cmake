# Writes the served folder OUT from the program the browser build linked:
#   index.html            the page, naming the files below
#   embed.HASH.js         web/embed.js
#   page.HASH.js          web/page.js
#   accessible_text.HASH.js  web/accessible_text.js, the screen's text for screen readers
#   klok94.HASH.js        the program's script (PROGRAM), loading klok94.HASH.wasm
#   klok94.HASH.wasm      the program
#   service_worker.js     web/service_worker.js with the build's version and its files
#   klok94.webmanifest    the web app manifest, with the icons klok94-192.png and klok94-512.png
#   klok94.png            the page's icon
#   klok94.html           the page in one file (web/single_file.cmake, from SINGLE)
# and beside each of the text files its .br (BROTLI) and .gz (GZIP), for static servers that
# send them precompressed. HASH is the start of the file's SHA-256: a file's name changes with its
# contents, so that a server may let browsers keep it for a year. The service worker's version
# changes with any file it keeps, so that a new build replaces the kept files.
#   cmake -DSOURCE=checkout -DPROGRAM=klok94.js -DSINGLE=klok94_single.js -DOUT=folder
#         -DBROTLI=brotli -DGZIP=gzip [-DTERSER=terser] [-DPAGE_SCRIPT=page.js] -P web/site.cmake
# (PAGE_SCRIPT: another page script, with which the tests make a later build of the same page.
# -DTERSER=terser: the page's own scripts are served minified, here and in klok94.html.)
foreach(input SOURCE PROGRAM SINGLE OUT BROTLI GZIP)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "site.cmake needs -D${input}=...")
  endif()
endforeach()
if(NOT DEFINED PAGE_SCRIPT)
  set(PAGE_SCRIPT ${SOURCE}/web/page.js)
endif()
get_filename_component(program_dir ${PROGRAM} DIRECTORY)
get_filename_component(program_name ${PROGRAM} NAME_WE)
set(WASM ${program_dir}/${program_name}.wasm)

# The files of an earlier build: only those this script writes (and the names without a hash
# that builds wrote before), never anything else in OUT.
file(MAKE_DIRECTORY ${OUT})
file(GLOB earlier RELATIVE ${OUT} ${OUT}/*)
foreach(name IN LISTS earlier)
  if(name MATCHES "^(embed|page|accessible_text|klok94)\\.[0-9a-f]+\\.(js|wasm)(\\.br|\\.gz)?$"
     OR name MATCHES "^(index\\.html|klok94\\.html|service_worker\\.js|klok94\\.webmanifest)\\.(br|gz)$"
     OR name MATCHES "^(embed\\.js|page\\.js|accessible_text\\.js|klok94\\.js|klok94\\.wasm)$")
    file(REMOVE ${OUT}/${name})
  endif()
endforeach()

set(hash_length 10)  # hex digits, as the service worker and the tests' server expect

# `text` written to OUT under NAME.HASH.EXTENSION; the name is left in `variable`.
function(write_hashed variable name extension text)
  string(SHA256 hash "${text}")
  string(SUBSTRING ${hash} 0 ${hash_length} hash)
  set(file ${name}.${hash}.${extension})
  file(WRITE ${OUT}/${file} "${text}")
  set(${variable} ${file} PARENT_SCOPE)
endfunction()

# The string `from`, which must be there, replaced in the variable `text` names.
function(replace_in text from to)
  string(FIND "${${text}}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no ${from} to replace in ${text}")
  endif()
  string(REPLACE "${from}" "${to}" replaced "${${text}}")
  set(${text} "${replaced}" PARENT_SCOPE)
endfunction()

# The WebAssembly first, then the script that names it, then the page that names both.
file(SHA256 ${WASM} hash)
string(SUBSTRING ${hash} 0 ${hash_length} hash)
set(wasm klok94.${hash}.wasm)
file(COPY_FILE ${WASM} ${OUT}/${wasm})
file(READ ${PROGRAM} program)
replace_in(program "\"${program_name}.wasm\"" "\"${wasm}\"")
write_hashed(program_file klok94 js "${program}")
# The page's own scripts, minified when TERSER is given (its names and comments gone; the
# names other scripts use, global and properties, kept).
function(read_script variable path)
  if(DEFINED TERSER)
    execute_process(COMMAND ${TERSER} ${path} --compress --mangle OUTPUT_VARIABLE text RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${TERSER} failed on ${path}")
    endif()
  else()
    file(READ ${path} text)
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
read_script(embed_script ${SOURCE}/web/embed.js)
write_hashed(embed_file embed js "${embed_script}")
read_script(page_script ${PAGE_SCRIPT})
write_hashed(page_file page js "${page_script}")
read_script(text_script ${SOURCE}/web/accessible_text.js)
write_hashed(text_file accessible_text js "${text_script}")
file(READ ${SOURCE}/web/index.html page)
replace_in(page "src=\"embed.js\"" "src=\"${embed_file}\"")
replace_in(page "src=\"page.js\"" "src=\"${page_file}\"")
replace_in(page "src=\"accessible_text.js\"" "src=\"${text_file}\"")
replace_in(page "src=\"klok94.js\"" "src=\"${program_file}\"")
file(WRITE ${OUT}/index.html "${page}")

file(COPY_FILE ${SOURCE}/web/klok94.webmanifest ${OUT}/klok94.webmanifest)
file(COPY_FILE ${SOURCE}/data/icons/klok94-32.png ${OUT}/klok94.png)
foreach(size 192 512)
  file(COPY_FILE ${SOURCE}/data/icons/klok94-${size}.png ${OUT}/klok94-${size}.png)
endforeach()

# The service worker keeps every file of the page; its version is a hash of all of them.
set(kept index.html ${embed_file} ${page_file} ${text_file} ${program_file} ${wasm} klok94.webmanifest klok94.png klok94-192.png klok94-512.png)
# Each with its SHA-256, against which the worker checks every file before it keeps it.
set(hashes "")
set(files_json "")
set(hashes_json "")
foreach(name IN LISTS kept)
  file(SHA256 ${OUT}/${name} hash)
  string(APPEND hashes "${hash}")
  list(APPEND files_json "\"${name}\"")
  list(APPEND hashes_json "\"${name}\": \"${hash}\"")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)
list(JOIN files_json ", " files_json)
list(JOIN hashes_json ", " hashes_json)
file(READ ${SOURCE}/web/service_worker.js worker)
set(build_line "const build = { version: 'unbuilt', files: [], hashes: {} };")
replace_in(worker "${build_line}" "const build = {\"version\": \"${version}\", \"files\": [${files_json}], \"hashes\": {${hashes_json}}};")
file(WRITE ${OUT}/service_worker.js "${worker}")

# The page in one file, for the disk, with the same scripts.
set(PAGE ${SOURCE}/web/index.html)
set(single_embed_script "${embed_script}")
set(single_page_script "${page_script}")
set(single_text_script "${text_script}")
set(PROGRAM ${SINGLE})
set(ICON ${SOURCE}/data/icons/klok94-32.png)
set(SINGLE_OUT ${OUT}/klok94.html)
include(${CMAKE_CURRENT_LIST_DIR}/single_file.cmake)

# Precompressed, at each tool's strongest; gzip without a name or time, so that a build of the
# same sources writes the same bytes.
foreach(name index.html ${embed_file} ${page_file} ${text_file} ${program_file} ${wasm} service_worker.js klok94.webmanifest klok94.html)
  execute_process(COMMAND ${BROTLI} --force --quality=11 --output=${OUT}/${name}.br ${OUT}/${name}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${BROTLI} failed on ${name}")
  endif()
  execute_process(COMMAND ${GZIP} -9 -n -c ${OUT}/${name} OUTPUT_FILE ${OUT}/${name}.gz RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${GZIP} failed on ${name}")
  endif()
endforeach()
