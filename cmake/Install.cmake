# What `cmake --install` lays out and `cpack -G DEB` packs, under the prefix (/usr for the package):
#   bin/prismora, bin/prismora-content           the game and the content tool
#   share/prismora/content/                      the built content (cmake/Content.cmake)
#   share/prismora/shaders/, share/prismora/fonts/
#   share/prismora/assets/                       the content's sources: the installed tool's --assets
#   share/applications/<id>.desktop, share/metainfo/<id>.metainfo.xml, share/icons/hicolor/<N>x<N>/apps/<id>.png
# The executables find everything relative to their own path (engine/platform/install_layout.h), so
# nothing of the build tree is compiled in and any prefix works. <id> is PRISMORA_APPLICATION_ID.
set(PRISMORA_HOMEPAGE_URL "https://prismora.example/" CACHE STRING "The game's home page (AppStream metainfo)")
set(PRISMORA_SCREENSHOT_BASE_URL "https://prismora.example/screenshots/" CACHE STRING
    "Where docs/screenshots/ is published; the AppStream metainfo names its screenshots under it")

set(PRISMORA_DATA_DESTINATION share/prismora)
install(TARGETS prismora prismora-content RUNTIME DESTINATION bin)
install(DIRECTORY ${PRISMORA_CONTENT_DIR}/ DESTINATION ${PRISMORA_DATA_DESTINATION}/content
        PATTERN ".build-stamp" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/shaders/ DESTINATION ${PRISMORA_DATA_DESTINATION}/shaders)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/fonts/ DESTINATION ${PRISMORA_DATA_DESTINATION}/fonts)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${PRISMORA_DATA_DESTINATION}/assets
        PATTERN "__pycache__" EXCLUDE)

set(PRISMORA_DESKTOP_FILE ${CMAKE_BINARY_DIR}/packaging/${PRISMORA_APPLICATION_ID}.desktop)
set(PRISMORA_METAINFO_FILE ${CMAKE_BINARY_DIR}/packaging/${PRISMORA_APPLICATION_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/prismora.desktop.in ${PRISMORA_DESKTOP_FILE} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/prismora.metainfo.xml.in ${PRISMORA_METAINFO_FILE} @ONLY)
install(FILES ${PRISMORA_DESKTOP_FILE} DESTINATION share/applications)
install(FILES ${PRISMORA_METAINFO_FILE} DESTINATION share/metainfo)
# The icons are drawn from the game's art by packaging/make_icons.py and committed.
file(GLOB PRISMORA_ICON_SIZES LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/packaging/icons
     ${PROJECT_SOURCE_DIR}/packaging/icons/*x*)
foreach(size IN LISTS PRISMORA_ICON_SIZES)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/${size}/com.prismora.game.png
          DESTINATION share/icons/hicolor/${size}/apps RENAME ${PRISMORA_APPLICATION_ID}.png)
endforeach()

# The Debian package: its library dependencies come from dpkg-shlibdeps; what is opened at run time and
# shlibdeps cannot see is named here: libEGL (SDL opens it) and the Mesa EGL and GL drivers (libglvnd loads them).
set(CPACK_PACKAGE_NAME prismora)
set(CPACK_PACKAGE_VENDOR "The Prismora developers")
set(CPACK_PACKAGE_CONTACT "The Prismora developers <dev@prismora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D rotation puzzle: turn a scattered low-poly picture until it closes")
set(CPACK_PACKAGE_DESCRIPTION "Each puzzle is a flat low-poly picture cut into triangular pieces at different \
depths. Seen from the front they make the picture; turned away they drift apart. Drag to turn the puzzle until \
the picture closes.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${PRISMORA_HOMEPAGE_URL})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, libegl-mesa0, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libnotify-bin, xdg-user-dirs")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
