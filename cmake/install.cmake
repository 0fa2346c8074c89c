# Installing like a desktop game: the executables, assets, desktop entry, icons, metainfo and man
# page under any prefix (DESTDIR works), and CPack's .deb (scripts/package.sh).
include(GNUInstallDirs)
set(GP_HOMEPAGE "https://gamepack.example.org" CACHE STRING "Home page named in the metainfo")
set(GP_DEB_DEPENDS "" CACHE STRING "Depends of the .deb (scripts/package.sh works them out)")
# The Debian package puts the game in games/ and its web view helper in libexec/gamepack/; both
# are looked up from the executable's folder, so any layout below one prefix works.
set(GP_INSTALL_GAME_DIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "Folder of the game under the prefix")
set(GP_INSTALL_HELPER_DIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "Folder of gamepack-webview")
# `cpack` and `cmake --install` need only what they install, not the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# Build-time tools run with leak reports off, so a sanitizer build still makes its data files.
set(gp_tool_env ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=dummy)

add_executable(gamepack-icon ${CMAKE_SOURCE_DIR}/tools/make_icon.cpp)
target_link_libraries(gamepack-icon PRIVATE PkgConfig::SDL2)
set(gp_icon_dir ${CMAKE_BINARY_DIR}/icons)
set(gp_icon_sizes 48 128 256)
set(gp_icons)
foreach(n ${gp_icon_sizes})
    list(APPEND gp_icons ${gp_icon_dir}/gamepack-${n}.png)
endforeach()
add_custom_command(OUTPUT ${gp_icons}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gp_icon_dir}
    COMMAND ${gp_tool_env} $<TARGET_FILE:gamepack-icon> ${gp_icon_dir}/gamepack- ${gp_icon_sizes}
    DEPENDS gamepack-icon VERBATIM)

set(gp_man ${CMAKE_BINARY_DIR}/gamepack.6)
add_custom_command(OUTPUT ${gp_man} ${gp_man}.gz
    COMMAND ${gp_tool_env} ${CMAKE_COMMAND} -DGAMEPACK=$<TARGET_FILE:gamepack> -DOUT=${gp_man}
        -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/manpage.cmake
    COMMAND sh -c "gzip -9n -c '${gp_man}' > '${gp_man}.gz'"
    DEPENDS gamepack ${CMAKE_SOURCE_DIR}/cmake/manpage.cmake VERBATIM)

set(gp_changelog ${CMAKE_BINARY_DIR}/changelog.gz)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${gp_changelog}
    COMMAND sh -c "gzip -9n -c '${CMAKE_BINARY_DIR}/changelog' > '${gp_changelog}'"
    DEPENDS ${CMAKE_BINARY_DIR}/changelog VERBATIM)
add_custom_target(gamepack-data ALL DEPENDS ${gp_icons} ${gp_man}.gz ${gp_changelog})

configure_file(${CMAKE_SOURCE_DIR}/packaging/gamepack.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/org.gamepack.gamepack.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/copyright @ONLY)

install(TARGETS gamepack RUNTIME DESTINATION ${GP_INSTALL_GAME_DIR})
if(TARGET gamepack-webview)
    install(TARGETS gamepack-webview RUNTIME DESTINATION ${GP_INSTALL_HELPER_DIR})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/gamepack/assets)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/gamepack.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(n ${gp_icon_sizes})
    install(FILES ${gp_icon_dir}/gamepack-${n}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${n}x${n}/apps RENAME gamepack.png)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/org.gamepack.gamepack.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${gp_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/copyright ${gp_changelog}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/gamepack)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gamepack)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The gamepack developers <gamepack@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pack of small casual games")
set(CPACK_PACKAGE_DESCRIPTION "A pipe-connecting puzzle, 2048, barrel hit and more behind one
set of menus, with saved progress, a terms gate and a policy page. It is
played with the mouse as a finger.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${GP_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${GP_DEB_DEPENDS}")
# The policy page falls back to the browser without WebKitGTK.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libwebkit2gtk-4.1-0, xdg-utils")
include(CPack)
