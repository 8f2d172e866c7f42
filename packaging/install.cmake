# Install rules and the Debian package (CPack).
#
#   bin/attractor-show, bin/attractor-still
#   libexec/xscreensaver/attractor-show    a link to the show, where
#                                          xscreensaver and the MATE and Xfce
#                                          savers look for savers
#   share/xscreensaver/config/attractor-show.xml   the settings dialog's page
#   share/applications/screensavers/attractor-show.desktop   MATE's and Xfce's
#                                                            list of savers
#   share/attractor-show/attractor-show-wallpaper.desktop   the wallpaper as
#                                          an autostart entry, not enabled:
#                                          copied to ~/.config/autostart/ it
#                                          starts with the session
#   share/man/man6/attractor-show.6.gz, share/man/man1/attractor-still.1.gz
#   share/doc/attractor-show/copyright     the licence, in Debian's
#                                          machine-readable form
#   share/doc/attractor-show/changelog.gz  one entry a release

include(GNUInstallDirs)

set(PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(PACKAGING_BUILD_DIR ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${PACKAGING_BUILD_DIR})

install(TARGETS attractor-show attractor-still RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# A relative link, so it stays right under DESTDIR and inside the package.
set(SAVER_DIR ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
file(RELATIVE_PATH SAVER_LINK_TARGET /prefix/${SAVER_DIR}
     /prefix/${CMAKE_INSTALL_BINDIR}/attractor-show)
file(CREATE_LINK ${SAVER_LINK_TARGET} ${PACKAGING_BUILD_DIR}/attractor-show SYMBOLIC)
install(FILES ${PACKAGING_BUILD_DIR}/attractor-show DESTINATION ${SAVER_DIR})

# The settings dialog's page, installed as it is: notes on it belong here,
# not in the page. Every value a control can pass is one the show takes
# (tests/install/install_test.sh xml), and a choice without an arg-set is the
# show's own default in xscreensaver's window (300000 points a second, 10
# seconds, dark scenes skipped), so it passes nothing. The choice of scenes
# is what `scene-facts --xml-choice` prints from the scene table; a unit test
# compares them.
install(FILES ${PACKAGING_DIR}/attractor-show.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES ${PACKAGING_DIR}/attractor-show.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers)
# Not in /etc/xdg/autostart, where it would start for every user.
install(FILES ${PACKAGING_DIR}/attractor-show-wallpaper.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/attractor-show)

# Manual pages: the version filled in, then the scene table's facts (by
# scene-facts), compressed as Debian keeps them.
foreach(page attractor-show.6 attractor-still.1)
  configure_file(${PACKAGING_DIR}/man/${page}.in ${PACKAGING_BUILD_DIR}/${page}.in @ONLY)
  add_custom_command(
    OUTPUT ${PACKAGING_BUILD_DIR}/${page}
    COMMAND scene-facts ${page}.in ${page}
    DEPENDS scene-facts ${PACKAGING_BUILD_DIR}/${page}.in
    WORKING_DIRECTORY ${PACKAGING_BUILD_DIR}
    VERBATIM)
  add_custom_command(
    OUTPUT ${PACKAGING_BUILD_DIR}/${page}.gz
    COMMAND gzip -9 -n -k -f ${page}
    DEPENDS ${PACKAGING_BUILD_DIR}/${page}
    WORKING_DIRECTORY ${PACKAGING_BUILD_DIR}
    VERBATIM)
  list(APPEND MAN_PAGES ${PACKAGING_BUILD_DIR}/${page}.gz)
  string(REGEX REPLACE ".*\\." "" section ${page})
  install(FILES ${PACKAGING_BUILD_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${MAN_PAGES})

# The licence and the changelog, where Debian keeps a package's own.
set(DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/attractor-show)
add_custom_command(
  OUTPUT ${PACKAGING_BUILD_DIR}/changelog.gz
  COMMAND gzip -9 -n -c ${PACKAGING_DIR}/doc/changelog > ${PACKAGING_BUILD_DIR}/changelog.gz
  DEPENDS ${PACKAGING_DIR}/doc/changelog
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${PACKAGING_BUILD_DIR}/changelog.gz)
install(FILES ${PACKAGING_DIR}/doc/copyright ${PACKAGING_BUILD_DIR}/changelog.gz
        DESTINATION ${DOC_DIR})

set(ATTRACTOR_SHOW_MAINTAINER
    "attractor-show maintainers <maintainers@users.noreply.c-seed-4e414c82.example>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME attractor-show)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ATTRACTOR_SHOW_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver that draws strange attractors point by point")
set(CPACK_PACKAGE_DESCRIPTION
    "attractor-show draws the orbits of chaotic dynamical systems
(Euler-integrated flows and iterated maps) one point at a time on a black
screen, a new attractor with fresh random parameters every ten seconds. It
runs full screen on its own, or inside the window that xscreensaver,
xsecurelock or the MATE and Xfce screen savers hand it.

attractor-still renders any one of the attractors to a PNG file or prints
its orbit as text.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PACKAGING_DIR}/strip_comments.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ATTRACTOR_SHOW_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | xsecurelock")
include(CPack)
