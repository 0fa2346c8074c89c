# The browser build's libraries: built for WebAssembly by scripts/web-deps.sh into a cache folder
# outside the checkout, then offered under the target names the desktop build gets from its
# find_package and pkg-config calls, so the rest of CMakeLists.txt is the same for both.

set(GP_WEB_PREFIX "" CACHE PATH "Install prefix of the WebAssembly libraries (empty: run scripts/web-deps.sh)")
if(GP_WEB_PREFIX STREQUAL "")
    message(STATUS "Web libraries: scripts/web-deps.sh (the first run on a machine builds them)")
    execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-deps.sh
        OUTPUT_VARIABLE deps_out RESULT_VARIABLE deps_rc OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT deps_rc EQUAL 0)
        message(FATAL_ERROR "scripts/web-deps.sh failed (${deps_rc})")
    endif()
    string(REGEX REPLACE ".*\n" "" deps_prefix "${deps_out}")
    set(GP_WEB_PREFIX "${deps_prefix}" CACHE PATH "Install prefix of the WebAssembly libraries" FORCE)
endif()
if(NOT EXISTS "${GP_WEB_PREFIX}/.complete")
    message(FATAL_ERROR "No finished WebAssembly libraries in ${GP_WEB_PREFIX}")
endif()
message(STATUS "Web libraries in ${GP_WEB_PREFIX}")

function(gp_web_library name)
    add_library(${name} INTERFACE IMPORTED)
    set(libs)
    foreach(lib ${ARGN})
        set(file "${GP_WEB_PREFIX}/lib/lib${lib}.a")
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR "Missing ${file}: remove ${GP_WEB_PREFIX}/.complete and rerun scripts/web-deps.sh")
        endif()
        list(APPEND libs "${file}")
    endforeach()
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
        INTERFACE_INCLUDE_DIRECTORIES "${GP_WEB_PREFIX}/include")
endfunction()

gp_web_library(glm::glm)
gp_web_library(SQLite::SQLite3 sqlite3)
gp_web_library(box2d::box2d box2d)
gp_web_library(PkgConfig::BULLET BulletDynamics BulletCollision LinearMath)
set_property(TARGET PkgConfig::BULLET APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES
    "${GP_WEB_PREFIX}/include/bullet")
gp_web_library(PkgConfig::SDL2 SDL2_ttf SDL2_image freetype SDL2)
set_property(TARGET PkgConfig::SDL2 APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES
    "${GP_WEB_PREFIX}/include/SDL2")
add_library(Threads::Threads INTERFACE IMPORTED)
# Left out of the browser build: the page fetches with the browser, draws no PNG screenshots
# and shows the policy page in a frame of its own.
add_library(CURL::libcurl INTERFACE IMPORTED)
add_library(PkgConfig::LIBPNG INTERFACE IMPORTED)
set(WEBKIT_FOUND FALSE)
set(HTTPLIB_FOUND FALSE)

# The toolchain's libc++ has coroutines only under std::experimental (platform/compat_coroutine.h).
# A routine that hands over to the next one (symmetric transfer) is a tail call: WebAssembly's
# tail calls, in every current browser engine.
add_compile_options(-Wno-deprecated-experimental-coroutine -mtail-call)
add_link_options(-mtail-call)
# Only those hand-overs are tail calls. Clang 14 also turns an ordinary call in tail position
# into a WebAssembly tail call when the caller passes an aggregate by value: it copies the
# argument into its own stack frame, pops the frame, then makes the tail call with the copy's
# address, so the callee reads memory its own frame reuses (a tapped pipe piece was hit at the
# wrong point). -fno-optimize-sibling-calls keeps ordinary calls as calls; the hand-overs are
# required tail calls (musttail) and stay. tests/web/tail-calls.js checks the objects for the
# pattern.
add_compile_options(-fno-optimize-sibling-calls)
# The code is compiled for size: the bytes are what a page's start waits for. emcc's -Os alone
# also turns clang's inlining off (-fno-inline-functions, leaving it to wasm-opt at link time),
# which makes a frame of game code about twice as slow for 3 % fewer bytes; -finline-functions
# keeps clang's inlining, and the frames as fast as at -O3.
add_compile_options($<$<NOT:$<CONFIG:Debug>>:-Os> $<$<NOT:$<CONFIG:Debug>>:-finline-functions>)
