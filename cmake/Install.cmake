# What `cmake --install` lays out and `cpack -G DEB` packs, under the prefix (/usr for the packages), in
# Debian's layout for games (GNUInstallDirs names the shared folders):
#   games/prismora, games/prismora-content           the game and the content tool
#   share/games/prismora/content/, shaders/          the built content (cmake/Content.cmake) and the shaders
#   share/applications/<id>.desktop, share/metainfo/<id>.metainfo.xml, share/icons/hicolor/<N>x<N>/apps/<id>.png
#   share/mime/packages/<id>.xml, share/icons/hicolor/<N>x<N>/mimetypes/application-x-prismora-puzzle.png
#                                                    the puzzle file's type (.prismora) and its icon
#   share/man/man6/prismora.6.gz, share/man/man1/prismora-content.1.gz, share/bash-completion/completions/
#   share/doc/<package>/                             copyright, changelog.gz, changelog.Debian.gz
# Only built content ships: neither assets/ (the sources; the installed tool builds an author's own) nor
# the scripts. The font is the system's DejaVu Sans (fonts-dejavu-core). The executables find their files
# relative to their own path (engine/io/install_layout.h): only the path from PRISMORA_INSTALL_BINDIR
# to PRISMORA_INSTALL_DATADIR and to the icons is compiled in, so any prefix works. <id> is
# PRISMORA_APPLICATION_ID.
#
# Three packages (CPack components): prismora (game: the game, its desktop entry, metainfo, man page and
# completion), prismora-data (data: architecture-independent content, shaders, icons, credits) and
# prismora-content (content: the authoring tool, the only one serving with httplib; the game and the tool
# both link qhull, the game to cut the player's own pictures).
# A plain `cmake --install` also puts the licence texts into share/doc/prismora (licenses).
include(GNUInstallDirs)
set(PRISMORA_INSTALL_BINDIR games CACHE STRING "Where the game and the tool are installed, under the prefix")
set(PRISMORA_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/games/prismora CACHE STRING
    "The game's data folder (content, shaders), under the prefix")
set(PRISMORA_HOMEPAGE_URL "" CACHE STRING "The game's home page (metainfo, package); empty: none is named")
set(PRISMORA_SCREENSHOT_BASE_URL "" CACHE STRING
    "Where docs/screenshots/ is published; the metainfo names its screenshots under it (empty: none)")
# Build folders configured before these had placeholder addresses as their defaults: those go.
foreach(setting PRISMORA_HOMEPAGE_URL PRISMORA_SCREENSHOT_BASE_URL)
  if(${setting} MATCHES "^https://prismora\\.example/")
    set_property(CACHE ${setting} PROPERTY VALUE "")
  endif()
endforeach()
set(PRISMORA_DEBIAN_REVISION 1 CACHE STRING "The Debian revision of the packages (version ${PROJECT_VERSION}-<revision>)")
if(DEFINED ENV{DEBEMAIL} AND DEFINED ENV{DEBFULLNAME})
  set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(maintainer "The Prismora developers <dev@prismora.example>")
endif()
set(PRISMORA_PACKAGE_MAINTAINER "${maintainer}" CACHE STRING
    "Maintainer of the Debian packages, \"Name <address>\" (default: $DEBFULLNAME <$DEBEMAIL>)")

# The paths the executables find their files by (engine/io/install_layout.cpp), and the version they
# print (app/main.cpp, tools/main.cpp).
file(RELATIVE_PATH data_from_bin /prefix/${PRISMORA_INSTALL_BINDIR} /prefix/${PRISMORA_INSTALL_DATADIR})
file(RELATIVE_PATH icons_from_bin /prefix/${PRISMORA_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)
set_property(SOURCE ${PROJECT_SOURCE_DIR}/engine/io/install_layout.cpp TARGET_DIRECTORY prismora_engine
  APPEND PROPERTY COMPILE_DEFINITIONS "PRISMORA_INSTALLED_DATA_FOLDER=\"${data_from_bin}\""
  "PRISMORA_INSTALLED_ICON_FOLDER=\"${icons_from_bin}\"")
set_property(SOURCE ${PROJECT_SOURCE_DIR}/app/main.cpp TARGET_DIRECTORY prismora
  APPEND PROPERTY COMPILE_DEFINITIONS "PRISMORA_VERSION=\"${PROJECT_VERSION}\"")
set_property(SOURCE ${PROJECT_SOURCE_DIR}/tools/main.cpp TARGET_DIRECTORY prismora-content
  APPEND PROPERTY COMPILE_DEFINITIONS "PRISMORA_VERSION=\"${PROJECT_VERSION}\"")

install(TARGETS prismora RUNTIME DESTINATION ${PRISMORA_INSTALL_BINDIR} COMPONENT game)
install(TARGETS prismora-content RUNTIME DESTINATION ${PRISMORA_INSTALL_BINDIR} COMPONENT content)
install(DIRECTORY ${PRISMORA_CONTENT_DIR}/ DESTINATION ${PRISMORA_INSTALL_DATADIR}/content COMPONENT data
        PATTERN ".build-stamp" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/shaders/ DESTINATION ${PRISMORA_INSTALL_DATADIR}/shaders COMPONENT data)

# The desktop entry and the metainfo; the metainfo names a home page and screenshots only when configured.
set(PRISMORA_METAINFO_URLS "")
if(PRISMORA_HOMEPAGE_URL)
  string(APPEND PRISMORA_METAINFO_URLS "\n  <url type=\"homepage\">${PRISMORA_HOMEPAGE_URL}</url>")
endif()
if(PRISMORA_SCREENSHOT_BASE_URL)
  string(APPEND PRISMORA_METAINFO_URLS "
  <screenshots>
    <screenshot type=\"default\">
      <caption>The menu: puzzles in packs, the solved ones with their stars</caption>
      <image>${PRISMORA_SCREENSHOT_BASE_URL}menu.png</image>
    </screenshot>
    <screenshot>
      <caption>A puzzle closing into its picture</caption>
      <image>${PRISMORA_SCREENSHOT_BASE_URL}puzzle-closing.png</image>
    </screenshot>
    <screenshot>
      <caption>A puzzle turned away, its pieces drifting apart</caption>
      <image>${PRISMORA_SCREENSHOT_BASE_URL}puzzle-turned.png</image>
    </screenshot>
  </screenshots>")
endif()
set(PRISMORA_DESKTOP_FILE ${CMAKE_BINARY_DIR}/packaging/${PRISMORA_APPLICATION_ID}.desktop)
set(PRISMORA_METAINFO_FILE ${CMAKE_BINARY_DIR}/packaging/${PRISMORA_APPLICATION_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/prismora.desktop.in ${PRISMORA_DESKTOP_FILE} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/prismora.metainfo.xml.in ${PRISMORA_METAINFO_FILE} @ONLY)
install(FILES ${PRISMORA_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications COMPONENT game)
install(FILES ${PRISMORA_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo COMPONENT game)
# The puzzle file's MIME type, which the desktop file opens. Debian's triggers (shared-mime-info,
# desktop-file-utils, the hicolor icon cache) update the caches: the packages run no scripts of their own.
set(PRISMORA_MIME_FILE ${CMAKE_BINARY_DIR}/packaging/${PRISMORA_APPLICATION_ID}.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/prismora-mime.xml.in ${PRISMORA_MIME_FILE} @ONLY)
install(FILES ${PRISMORA_MIME_FILE} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/mime/packages COMPONENT game)
# The icons are drawn from the game's art by packaging/make_icons.py and committed; the window shows one
# of them too (engine/platform/window_identity.h; app/CMakeLists.txt copies it beside the build tree's game).
file(GLOB PRISMORA_ICON_SIZES LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/packaging/icons
     ${PROJECT_SOURCE_DIR}/packaging/icons/*x*)
foreach(size IN LISTS PRISMORA_ICON_SIZES)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/${size}/com.prismora.game.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}/apps RENAME ${PRISMORA_APPLICATION_ID}.png
          COMPONENT data)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/${size}/application-x-prismora-puzzle.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}/mimetypes COMPONENT data)
endforeach()
# Man pages, made at build time by help2man from the programs' own --help and --version
# (packaging/man/make-man-page), and the bash completion, which reads the same help when it completes.
set(PRISMORA_MAN_DIR ${CMAKE_BINARY_DIR}/packaging/man)
find_program(PRISMORA_HELP2MAN help2man)
if(PRISMORA_HELP2MAN)
  add_custom_command(OUTPUT ${PRISMORA_MAN_DIR}/prismora.6.gz
    COMMAND ${PROJECT_SOURCE_DIR}/packaging/man/make-man-page $<TARGET_FILE:prismora> 6
            ${PROJECT_SOURCE_DIR}/packaging/man/prismora.h2m ${PRISMORA_MAN_DIR}/prismora.6.gz
    DEPENDS prismora ${PROJECT_SOURCE_DIR}/packaging/man/make-man-page ${PROJECT_SOURCE_DIR}/packaging/man/prismora.h2m
    COMMENT "Writing the man page prismora(6)" VERBATIM)
  add_custom_command(OUTPUT ${PRISMORA_MAN_DIR}/prismora-content.1.gz
    COMMAND ${PROJECT_SOURCE_DIR}/packaging/man/make-man-page $<TARGET_FILE:prismora-content> 1
            ${PROJECT_SOURCE_DIR}/packaging/man/prismora-content.h2m ${PRISMORA_MAN_DIR}/prismora-content.1.gz
            nrbf "nrbf decode" "nrbf encode" "nrbf roundtrip" "nrbf md5" "nrbf bench" build index publish serve make-puzzle
    DEPENDS prismora-content ${PROJECT_SOURCE_DIR}/packaging/man/make-man-page
            ${PROJECT_SOURCE_DIR}/packaging/man/prismora-content.h2m
    COMMENT "Writing the man page prismora-content(1)" VERBATIM)
  add_custom_target(prismora_man_pages ALL DEPENDS ${PRISMORA_MAN_DIR}/prismora.6.gz ${PRISMORA_MAN_DIR}/prismora-content.1.gz)
  install(FILES ${PRISMORA_MAN_DIR}/prismora.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
  install(FILES ${PRISMORA_MAN_DIR}/prismora-content.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT content)
else()
  message(WARNING "help2man not found (scripts/bootstrap installs it): the install has no man pages")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/completions/prismora
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/completions/prismora
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME prismora-content COMPONENT content)

# Every package's documentation: the machine-readable copyright (with every licence text), the player's
# changelog (CHANGELOG.md) and the Debian changelog of the packaging; the credits go with the data.
set(PRISMORA_PACKAGE_VERSION ${PROJECT_VERSION}-${PRISMORA_DEBIAN_REVISION})
set(PRISMORA_DOC_BUILD_DIR ${CMAKE_BINARY_DIR}/packaging/doc)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${PRISMORA_DOC_BUILD_DIR}/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${PRISMORA_DOC_BUILD_DIR}/changelog.gz ${PRISMORA_DOC_BUILD_DIR}/changelog.Debian.gz
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/CHANGELOG.md > ${PRISMORA_DOC_BUILD_DIR}/changelog.gz
  COMMAND gzip -9nc ${PRISMORA_DOC_BUILD_DIR}/changelog.Debian > ${PRISMORA_DOC_BUILD_DIR}/changelog.Debian.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PRISMORA_DOC_BUILD_DIR}/changelog.Debian
  COMMENT "Compressing the changelogs" VERBATIM)
add_custom_target(prismora_changelogs ALL DEPENDS ${PRISMORA_DOC_BUILD_DIR}/changelog.gz
                                                  ${PRISMORA_DOC_BUILD_DIR}/changelog.Debian.gz)
set(components game data content)
set(packages prismora prismora-data prismora-content)
foreach(component package IN ZIP_LISTS components packages)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${PRISMORA_DOC_BUILD_DIR}/changelog.gz
                ${PRISMORA_DOC_BUILD_DIR}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  # lintian's overrides, each with its reason (packaging/lintian/).
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian/${package} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          COMPONENT ${component})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/assets/CREDITS.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/prismora-data
        COMPONENT data)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/LICENSES/CC-BY-4.0.txt
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/prismora COMPONENT licenses)

# The Debian packages. Their library dependencies come from dpkg-shlibdeps; named here is only what the
# game needs at run time that shlibdeps cannot see: its data, the system's DejaVu Sans and libEGL, which
# SDL opens to make the OpenGL ES context (libglvnd's libegl1, which brings its vendor driver; no one GPU
# driver is named).
set(CPACK_PACKAGE_NAME prismora)
set(CPACK_PACKAGE_VENDOR "The Prismora developers")
set(CPACK_PACKAGE_CONTACT "${PRISMORA_PACKAGE_MAINTAINER}")
# Each package's description: its first line is the summary (CPACK_PACKAGE_DESCRIPTION_SUMMARY is left
# unset, or CPack would put it in front of every one).
if(PRISMORA_HOMEPAGE_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PRISMORA_HOMEPAGE_URL})
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data content)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${PRISMORA_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME prismora)
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "prismora-data (= ${PRISMORA_PACKAGE_VERSION}), fonts-dejavu-core, libegl1")
set(CPACK_DEBIAN_GAME_PACKAGE_SUGGESTS "libnotify-bin, xdg-user-dirs")
set(CPACK_DEBIAN_GAME_DESCRIPTION "3D rotation puzzle: turn a scattered low-poly picture until it closes
Each puzzle is a flat low-poly picture cut into triangular pieces at
different depths. Seen from the front they make the picture; turned away
they drift apart. Drag to turn the puzzle until the picture closes.
.
Puzzles come in packs that open as you solve more of them, each at three
difficulties, with hints and a tutorial. English and Russian.")
set(CPACK_DEBIAN_DATA_PACKAGE_NAME prismora-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_DESCRIPTION "3D rotation puzzle - data
The puzzles, pictures, sounds, music, interface, shaders and icons of
Prismora, a 3D rotation puzzle: turn a scattered low-poly picture until it
closes.")
set(CPACK_DEBIAN_CONTENT_PACKAGE_NAME prismora-content)
set(CPACK_DEBIAN_CONTENT_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_CONTENT_DESCRIPTION "3D rotation puzzle - content authoring tool
prismora-content builds the content of Prismora, a 3D rotation puzzle,
from its sources: it cuts pictures into puzzles, writes the settings
streams and bundles, publishes the static tree a web server serves to the
game and serves it for development.")
include(CPack)
