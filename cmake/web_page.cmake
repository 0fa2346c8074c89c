# The browser build's page: build/web/index.html (web/index.html) with gamepack.js,
# gamepack.wasm and gamepack.data (the fonts and the assets read straight from files), and the
# level pictures and the policy page beside it in assets/.

set(GP_WEB_DATA ${CMAKE_BINARY_DIR}/page-data)
set(GP_WEB_OUT ${CMAKE_BINARY_DIR})

# What the page packs: the DejaVu fonts (cut down, see below) at the path the drawer opens, and
# the asset files that are read as files (glyph pictures, level tables, the policy page). The
# level pictures are fetched from beside the page instead, so they are not packed twice.
file(GLOB GP_WEB_PACKED CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/assets/*.html ${CMAKE_SOURCE_DIR}/assets/*.js
    ${CMAKE_SOURCE_DIR}/assets/pictures/*.tsv ${CMAKE_SOURCE_DIR}/assets/pictures/glyphs/*)
set(GP_WEB_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
foreach(font ${GP_WEB_FONTS})
    if(NOT EXISTS ${font})
        message(FATAL_ERROR "The web page packs ${font}: install fonts-dejavu-core")
    endif()
endforeach()

add_executable(gamepack ${CMAKE_SOURCE_DIR}/app/web_main.cpp)
target_link_libraries(gamepack PRIVATE gp_app)
set_target_properties(gamepack PROPERTIES OUTPUT_NAME gamepack SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY ${GP_WEB_OUT}
    # Debian's emcc finds acorn through NODE_PATH (Debian's node-acorn).
    RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")
string(JOIN "," GP_WEB_EXPORTS "'_main'" "'_malloc'" "'_free'" "'_gp_web_back'" "'_gp_web_dump'"
    "'_gp_web_visibility'")
# The program is linked with wasm-opt's -Oz, its code compiled at -Os (cmake/web_deps.cmake): the
# bytes are what a page's start waits for.
target_link_options(gamepack PRIVATE -Oz
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web -sMINIFY_HTML=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
    # The page makes the WebGL context while the program loads (web/pre.js).
    -sGL_PREINITIALIZED_CONTEXT=1
    "-sEXPORTED_FUNCTIONS=[${GP_WEB_EXPORTS}]"
    "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString','FS']"
    # SDL's audio calls these from its own page code (a file, as their names start with "$").
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
    "SHELL:--preload-file ${GP_WEB_DATA}/assets@/assets"
    "SHELL:--preload-file ${GP_WEB_DATA}/fonts@/usr/share/fonts/truetype/dejavu")

# The build refuses a program with a tail call that passes a popped stack frame (clang 14's fault
# that cmake/web_deps.cmake works around; tests/web/tail-calls.js says more).
find_program(GP_WEB_NODE NAMES node nodejs)
find_program(GP_WEB_OBJDUMP NAMES llvm-objdump-14 llvm-objdump PATHS /usr/lib/llvm-14/bin)
if(GP_WEB_NODE AND GP_WEB_OBJDUMP)
    add_custom_command(TARGET gamepack POST_BUILD
        COMMAND ${GP_WEB_NODE} ${CMAKE_SOURCE_DIR}/tests/web/tail-calls.js ${GP_WEB_OBJDUMP}
            ${CMAKE_BINARY_DIR}/CMakeFiles
        VERBATIM)
else()
    message(STATUS "No node or llvm-objdump: the web build's tail calls are not checked")
endif()

# The packed files are staged first, so --preload-file sees exactly the chosen set.
set(staged)
foreach(f ${GP_WEB_PACKED})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/assets ${f})
    list(APPEND staged ${GP_WEB_DATA}/assets/${rel})
    add_custom_command(OUTPUT ${GP_WEB_DATA}/assets/${rel}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${GP_WEB_DATA}/assets/${rel}
        DEPENDS ${f} VERBATIM)
endforeach()
# The fonts are cut down to the letters and signs the texts use (ASCII, the Latin letters of the
# European languages, punctuation, currency, arrows, the minus sign, shapes), keeping their
# hinting: a tenth of their size. The emoji are pictures (glyphs/), not font glyphs. Without
# fontTools (python3-fonttools, which scripts/web-deps.sh installs) the whole fonts are packed.
set(GP_WEB_FONT_CHARS "U+0020-007E,U+00A0-017F,U+2000-206F,U+20A0-20CF,U+2122,U+2190-2193"
    "U+2212,U+25A0-25FF,U+FFFD")
string(JOIN "," GP_WEB_FONT_CHARS ${GP_WEB_FONT_CHARS})
find_program(GP_WEB_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(GP_WEB_PYTHON)
    execute_process(COMMAND ${GP_WEB_PYTHON} -c "import fontTools.subset"
        RESULT_VARIABLE gp_fonttools_rc OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT GP_WEB_PYTHON OR NOT gp_fonttools_rc EQUAL 0)
    message(STATUS "No fontTools for ${GP_WEB_PYTHON}: the web page packs the whole fonts "
        "(apt-get install python3-fonttools for a lighter page)")
    set(GP_WEB_PYTHON "")
endif()
foreach(font ${GP_WEB_FONTS})
    get_filename_component(name ${font} NAME)
    list(APPEND staged ${GP_WEB_DATA}/fonts/${name})
    if(GP_WEB_PYTHON)
        add_custom_command(OUTPUT ${GP_WEB_DATA}/fonts/${name}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${GP_WEB_DATA}/fonts
            COMMAND ${GP_WEB_PYTHON} -m fontTools.subset ${font} --unicodes=${GP_WEB_FONT_CHARS}
                --output-file=${GP_WEB_DATA}/fonts/${name} --drop-tables+=FFTM
            DEPENDS ${font} ${CMAKE_CURRENT_LIST_FILE} VERBATIM)
    else()
        add_custom_command(OUTPUT ${GP_WEB_DATA}/fonts/${name}
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${font} ${GP_WEB_DATA}/fonts/${name}
            DEPENDS ${font} VERBATIM)
    endif()
endforeach()
add_custom_target(gamepack_page_data DEPENDS ${staged})
add_dependencies(gamepack gamepack_page_data)
set_property(TARGET gamepack APPEND PROPERTY LINK_DEPENDS ${staged} ${CMAKE_SOURCE_DIR}/web/pre.js
    ${CMAKE_SOURCE_DIR}/web/library_funcs.json)

# The page itself and the files served beside it.
file(GLOB GP_WEB_BESIDE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.html
    ${CMAKE_SOURCE_DIR}/assets/*.js ${CMAKE_SOURCE_DIR}/assets/pictures/*.png
    ${CMAKE_SOURCE_DIR}/assets/pictures/*.tsv)
set(beside ${GP_WEB_OUT}/index.html)
add_custom_command(OUTPUT ${GP_WEB_OUT}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html
        ${GP_WEB_OUT}/index.html
    DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html VERBATIM)
foreach(f ${GP_WEB_BESIDE})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
    list(APPEND beside ${GP_WEB_OUT}/${rel})
    add_custom_command(OUTPUT ${GP_WEB_OUT}/${rel}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${GP_WEB_OUT}/${rel}
        DEPENDS ${f} VERBATIM)
endforeach()
# The install pieces: the manifest and its icons (made by gamepack-icon, see docs/web.md).
foreach(f manifest.webmanifest icons/gamepack-192.png icons/gamepack-512.png
        icons/gamepack-maskable-192.png icons/gamepack-maskable-512.png)
    list(APPEND beside ${GP_WEB_OUT}/${f})
    add_custom_command(OUTPUT ${GP_WEB_OUT}/${f}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/${f}
            ${GP_WEB_OUT}/${f}
        DEPENDS ${CMAKE_SOURCE_DIR}/web/${f} VERBATIM)
endforeach()
add_custom_target(gamepack_page ALL DEPENDS ${beside})

# The service worker, versioned by what it keeps: written after the program and the page.
add_custom_target(gamepack_offline ALL
    COMMAND ${CMAKE_COMMAND} -DOUT=${GP_WEB_OUT} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js
        -P ${CMAKE_SOURCE_DIR}/cmake/web_offline.cmake
    BYPRODUCTS ${GP_WEB_OUT}/sw.js
    DEPENDS ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/cmake/web_offline.cmake VERBATIM)
add_dependencies(gamepack_offline gamepack gamepack_page)
