# What a desktop expects beside the two programs (PNG icons, manual pages, AppStream metainfo, the shipped
# language files, Debian's copyright and changelog), and a .deb of it all:
#   cmake --build build --target package
# The package is the desktop application, so a build without the window has none.
if(NOT MURMEX_BUILD_UI)
  return()
endif()

# The programs resolve every symbol at start, so that their whole offset table is read-only, as in
# Debian's own hardened packages.
target_link_options(murmex_flags INTERFACE LINKER:-z,relro LINKER:-z,now)

set(murmex_data ${PROJECT_SOURCE_DIR}/data)
set(murmex_made ${PROJECT_BINARY_DIR}/package-data)
set(murmex_icon ${PROJECT_SOURCE_DIR}/src/ui/resources/icons/murmex-chat.svg)
set(murmex_made_files)

# PNG icons for the desktops and menus that want them, drawn from our one SVG at build time.
find_program(MURMEX_RSVG_CONVERT rsvg-convert)
if(MURMEX_RSVG_CONVERT)
  foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
    set(png ${murmex_made}/icons/${size}x${size}/murmex-chat.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${murmex_made}/icons/${size}x${size}
      COMMAND ${MURMEX_RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${murmex_icon}
      DEPENDS ${murmex_icon} VERBATIM)
    list(APPEND murmex_made_files ${png})
    install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(STATUS "rsvg-convert (package librsvg2-bin) not found: the PNG icons are left out of the install")
endif()

# Manual pages and the Debian changelog go in gzip'ed without a time stamp, so that a rebuild is the same.
function(murmex_gzip source target)
  set(copy ${murmex_made}/${target})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND gzip -9nf ${copy}
    DEPENDS ${source} VERBATIM)
  set(murmex_made_files ${murmex_made_files} ${copy}.gz PARENT_SCOPE)
endfunction()
murmex_gzip(${murmex_data}/man/murmex-chat.1 man/murmex-chat.1)
murmex_gzip(${murmex_data}/man/murmex-peer.1 man/murmex-peer.1)
murmex_gzip(${murmex_data}/deb/changelog doc/changelog.Debian)
install(FILES ${murmex_made}/man/murmex-chat.1.gz ${murmex_made}/man/murmex-peer.1.gz DESTINATION share/man/man1)
install(FILES ${murmex_made}/doc/changelog.Debian.gz ${murmex_data}/deb/copyright
        DESTINATION share/doc/murmex-chat)
install(FILES ${murmex_data}/deb/lintian-overrides DESTINATION share/lintian/overrides RENAME murmex-chat)

add_custom_target(murmex_package_data ALL DEPENDS ${murmex_made_files})

# Its releases are the history; tools/check-package sees that the newest is this version.
install(FILES ${murmex_data}/metainfo/example.quorvane.murmex_chat.metainfo.xml DESTINATION share/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME murmex-chat)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvane Software")
set(CPACK_PACKAGE_CONTACT "Quorvane Software <murmex-chat@quorvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "serverless text chat for one network segment")
set(CPACK_PACKAGE_DESCRIPTION
    "Murmex Chat is a text chat for the computers of one local network segment.
There is no server: every running copy broadcasts to the segment on UDP port
24357 and hears the others, Linux and Windows peers alike. It has a
Conference that everybody sees, private messages, a contact list and a
history file per user.

The package holds the window, murmex-chat, and a peer without a window for
scripts and bots, murmex-peer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quorvane.example/murmex-chat/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads the engine that draws our SVG icons as a plugin, which dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# Qt's Wayland plugin, so that on a Wayland desktop the window runs on Wayland itself, not through XWayland
# (or not at all where there is none); X11 desktops need no part of it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
