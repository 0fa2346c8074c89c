# Writes the page's service worker (web/sw.js) with this build's version and the files it keeps.
# Run as a script after the page's files are in place:
#   cmake -DOUT=<build/web> -DTEMPLATE=<web/sw.js> -P cmake/web_offline.cmake
# The version is a hash of every kept file, so a build that changes any of them is a new cache
# and one that changes none keeps the cache browsers already have.
file(GLOB_RECURSE kept RELATIVE ${OUT}
    ${OUT}/assets/*.html ${OUT}/assets/*.js ${OUT}/assets/pictures/*.png
    ${OUT}/assets/pictures/*.tsv ${OUT}/icons/*.png)
list(SORT kept)
set(kept index.html manifest.webmanifest gamepack.js gamepack.wasm gamepack.data ${kept})
set(hashes "")
set(names "")
foreach(f ${kept})
    if(NOT EXISTS ${OUT}/${f})
        message(FATAL_ERROR "web_offline: ${OUT}/${f} is missing")
    endif()
    file(SHA256 ${OUT}/${f} h)
    string(APPEND hashes "${f} ${h}\n")
    if(names)
        string(APPEND names ",\n    ")
    endif()
    string(APPEND names "\"${f}\"")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 GP_WEB_VERSION)
set(GP_WEB_FILES "\n    \"./\",\n    ${names}\n")
configure_file(${TEMPLATE} ${OUT}/sw.js @ONLY)
