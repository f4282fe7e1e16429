# Where `cmake --install` puts the program and its desktop files, and the
# Debian package CPack builds from them. Only the program and its data are
# installed; tests and benchmarks stay in the build tree.
include(GNUInstallDirs)

set(TINTWHEEL_ID io.github.tintwheel.Tintwheel)

# One program for both front ends (cli/Main.cpp).
install(TARGETS tintwheel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A program built without its window has nothing to launch from a desktop.
if(TINTWHEEL_WINDOW)
  install(FILES ${PROJECT_SOURCE_DIR}/data/${TINTWHEEL_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/data/${TINTWHEEL_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/${TINTWHEEL_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/48x48/${TINTWHEEL_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
endif()
# Where Debian looks for a package's licence.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tintwheel RENAME copyright)

set(CPACK_PACKAGE_NAME tintwheel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tintwheel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# A package installs into /usr, whatever prefix the build was configured with.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_NAME tintwheel)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tintwheel developers <tintwheel@users.noreply.github.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/tintwheel/tintwheel")
# The summary above is the synopsis; CPack indents these lines beneath it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tintwheel plays Conway's Game of Life on a 100 x 100 torus. A cell that dies
fades over a tail of generations, from white through magenta, red, yellow,
green, cyan and blue to black, so a glider drags a rainbow tail behind it.")
# The dependencies (Qt, libpng, giflib, libwebp and the C++ runtime) come from the binary itself, via
# dpkg-shlibdeps, so apt-get pulls in exactly what it needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
