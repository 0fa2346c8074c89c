# The browser build's toolchain: Debian's emscripten. On a machine that does not have it yet, the
# first configure runs scripts/web-deps.sh, which installs it (and builds the WebAssembly
# libraries into their cache), then goes on with emscripten's own toolchain file.
set(GP_EMSCRIPTEN_TOOLCHAIN /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
if(NOT EXISTS ${GP_EMSCRIPTEN_TOOLCHAIN})
    get_filename_component(gp_source_dir ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
    message(STATUS "No emscripten yet: scripts/web-deps.sh installs it")
    execute_process(COMMAND ${gp_source_dir}/scripts/web-deps.sh
        RESULT_VARIABLE gp_deps_rc OUTPUT_QUIET)
    if(NOT gp_deps_rc EQUAL 0 OR NOT EXISTS ${GP_EMSCRIPTEN_TOOLCHAIN})
        message(FATAL_ERROR "scripts/web-deps.sh could not install emscripten (${gp_deps_rc})")
    endif()
endif()
include(${GP_EMSCRIPTEN_TOOLCHAIN})
