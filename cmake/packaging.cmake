# The Debian package: `cpack` in the build folder makes quillora_VERSION_amd64.deb from this
# build, laid out as Debian's games are: the program in /usr/lib/games/quillora, its
# architecture-independent content files in /usr/share/games/quillora (the game looks there when
# they are not beside its program file), the launcher /usr/games/quillora, the deck tool
# /usr/games/quillora-deck (which takes the stock pack of /usr/share/games/quillora as the base of
# every deck), the desktop entry, the icon theme sizes, the AppStream metadata and the manual
# pages. The binaries are built with dpkg-buildflags' hardening flags (cmake/hardening.cmake).
# The Packwright uninstaller stays out: the package manager removes the game.
# Files of packaging/ are the package's own; generated ones go to build/packaging.
if(NOT QUILLORA_CONTENT OR NOT TARGET Quillora OR NOT TARGET quillora-deck)
    return()
endif()

# The version the game itself reports in its window title and log.
set(QUILLORA_VERSION 1.0)
set(QUILLORA_MAINTAINER "duskwend game studio <games@duskwend.example>"
    CACHE STRING "Maintainer of the Debian package (name <address>)")
set(QUILLORA_WEB_URL ""
    CACHE STRING "Public web address of the project, serving docs/ (for the metadata's screenshots)")

set(package_source ${CMAKE_SOURCE_DIR}/packaging)
set(package_build ${CMAKE_BINARY_DIR}/packaging)
set(package_id com.duskwend.quillora)
file(MAKE_DIRECTORY ${package_build})

# Software centres show screenshots only from the web: with a public address of the project the
# metadata lists them, with the README's captions, and the package names its homepage.
set(QUILLORA_METAINFO_WEB "")
if(QUILLORA_WEB_URL)
    string(REGEX REPLACE "/+$" "" web "${QUILLORA_WEB_URL}")
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${web}")
    string(APPEND QUILLORA_METAINFO_WEB "  <url type=\"homepage\">${web}</url>\n  <screenshots>\n")
    foreach(shot "game;A game in progress" "menu;The main menu" "settings;The settings")
        list(GET shot 0 file)
        list(GET shot 1 caption)
        set(kind "")
        if(file STREQUAL "game")
            set(kind " type=\"default\"")
        endif()
        string(APPEND QUILLORA_METAINFO_WEB
               "    <screenshot${kind}>\n      <caption>${caption}</caption>\n"
               "      <image>${web}/docs/screenshot-${file}.png</image>\n    </screenshot>\n")
    endforeach()
    string(APPEND QUILLORA_METAINFO_WEB "  </screenshots>\n")
endif()
configure_file(${package_source}/${package_id}.metainfo.xml.in
               ${package_build}/${package_id}.metainfo.xml @ONLY)

# Debian wants the manual page and the changelog compressed, without a time stamp.
set(compressed ${package_build}/quillora.6.gz ${package_build}/quillora-deck.6.gz
               ${package_build}/changelog.gz)
add_custom_command(
    OUTPUT ${compressed}
    COMMAND gzip -9n -c ${package_source}/quillora.6 > ${package_build}/quillora.6.gz
    COMMAND gzip -9n -c ${package_source}/quillora-deck.6 > ${package_build}/quillora-deck.6.gz
    COMMAND gzip -9n -c ${package_source}/changelog > ${package_build}/changelog.gz
    DEPENDS ${package_source}/quillora.6 ${package_source}/quillora-deck.6
            ${package_source}/changelog
    COMMENT "Compressing the manual page and the changelog of the Debian package")
add_custom_target(quillora_package_files ALL DEPENDS ${compressed})

# The launcher is a relative link, so the unpacked package also runs from any folder.
file(CREATE_LINK ../lib/games/quillora/Quillora ${package_build}/quillora SYMBOLIC)

install(TARGETS Quillora RUNTIME DESTINATION lib/games/quillora)
install(FILES ${QUILLORA_DIST_DIR}/QuilloraData.pack ${QUILLORA_DIST_DIR}/QuilloraCursor.pack
              ${QUILLORA_DIST_DIR}/QuilloraLanguages.pack
        DESTINATION share/games/quillora)
install(FILES ${package_build}/quillora DESTINATION games)
install(TARGETS quillora-deck RUNTIME DESTINATION games)
install(FILES ${package_source}/${package_id}.desktop DESTINATION share/applications)
install(FILES ${package_build}/${package_id}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${QUILLORA_ICON_DIR}/hicolor DESTINATION share/icons)
install(FILES ${package_build}/quillora.6.gz ${package_build}/quillora-deck.6.gz
        DESTINATION share/man/man6)
install(FILES ${package_source}/copyright ${package_build}/changelog.gz
        DESTINATION share/doc/quillora)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillora)
set(CPACK_PACKAGE_VERSION ${QUILLORA_VERSION})
set(CPACK_PACKAGE_VENDOR "duskwend game studio")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "card-matching memory game")
# CPack puts the summary above this long description, indents every line by one blank and
# makes an empty line the paragraph mark " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quillora lays 48 face-down cards, 24 pairs of pictures, on an 8 x 6 board.\n"
    "Turn two cards at a time: a matching pair fades away, a wrong pair turns\n"
    "back after a moment, and an empty board earns the well-done screen. It\n"
    "plays in full screen, in a window or borderless, with music and texts in\n"
    "ten languages.\n"
    "\n"
    "Own decks: quillora-deck makes a deck from 24 of your own pictures (family\n"
    "photos, a lesson's words or animals), with a contact sheet to print, and\n"
    "installs it as your own deck, which the game then deals.\n"
    "\n"
    "Access play: the whole game can be played with the keyboard or a gamepad,\n"
    "with a focus ring over the cards, the menus and the settings, and with\n"
    "spoken feedback (eSpeak NG) that names every card turned, which a running\n"
    "screen reader switches on.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLORA_MAINTAINER}")
# The libraries come from the program itself; the fonts are those the game's texts ask for
# ("Arial Black" is matched by Lato Black) and the fallbacks fontconfig turns to.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-lato, fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
