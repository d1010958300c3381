# What `cmake --install` puts where, and the Debian package made from it (`cpack -G DEB`).
# An installed filvano finds everything relative to its own folder, so the tree can be moved
# as a whole and no path of the build machine is kept in it.

set(FILVANO_APP_ID ${FILVANO_BUNDLE_IDENTIFIER})
set(FILVANO_RELEASE_DATE 2026-12-19)
set(FILVANO_HOMEPAGE "https://www.filvano.invalid/" CACHE STRING "The project's web site, named in the software centre's entry")
set(FILVANO_SCREENSHOT_URL "${FILVANO_HOMEPAGE}screenshots/" CACHE STRING
    "Where the files of docs/screenshots are published; the software centre's entry names them there")
set(FILVANO_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/filvano)

install(TARGETS filvano RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The build's resource tree as the program reads it, with the files the build makes (the
# template catalogue, the bundle information).
install(DIRECTORY ${FILVANO_RESOURCE_DIR}/ DESTINATION ${FILVANO_DATA_INSTALL_DIR})

configure_file(cmake/filvano.desktop.in ${CMAKE_BINARY_DIR}/${FILVANO_APP_ID}.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${FILVANO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(cmake/filvano.metainfo.xml.in ${CMAKE_BINARY_DIR}/${FILVANO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${FILVANO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon is drawn once as SVG (the window icon reads the same file from the resources); the
# fixed sizes that panels and menus ask for are rendered from it.
set(FILVANO_ICON_SOURCE ${CMAKE_SOURCE_DIR}/resources/images/Common/AppIcon.svg)
set(FILVANO_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(FILVANO_ICON_SIZES 16 22 24 32 48 64 128 256 512)
find_program(RSVG_CONVERT rsvg-convert)
set(FILVANO_ICON_FILES ${FILVANO_ICON_DIR}/scalable/apps/${FILVANO_APP_ID}.svg)
add_custom_command(
  OUTPUT ${FILVANO_ICON_DIR}/scalable/apps/${FILVANO_APP_ID}.svg
  COMMAND ${CMAKE_COMMAND} -E make_directory ${FILVANO_ICON_DIR}/scalable/apps
  COMMAND ${CMAKE_COMMAND} -E copy ${FILVANO_ICON_SOURCE} ${FILVANO_ICON_DIR}/scalable/apps/${FILVANO_APP_ID}.svg
  DEPENDS ${FILVANO_ICON_SOURCE})
if(RSVG_CONVERT)
  foreach(size ${FILVANO_ICON_SIZES})
    set(png ${FILVANO_ICON_DIR}/${size}x${size}/apps/${FILVANO_APP_ID}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${FILVANO_ICON_DIR}/${size}x${size}/apps
      COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${FILVANO_ICON_SOURCE}
      DEPENDS ${FILVANO_ICON_SOURCE} VERBATIM)
    list(APPEND FILVANO_ICON_FILES ${png})
  endforeach()
else()
  set(FILVANO_ICON_SIZES "")
  message(WARNING "rsvg-convert (librsvg2-bin) was not found: the icon is installed as SVG only")
endif()
add_custom_target(filvano_icons ALL DEPENDS ${FILVANO_ICON_FILES})
install(DIRECTORY ${FILVANO_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The Debian package installs into /usr; its dependencies are those of the libraries the
# program and its plugins link (dpkg-shlibdeps), plus what Qt loads at run time by name.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME filvano)
set(CPACK_PACKAGE_VENDOR Filvano)
set(CPACK_PACKAGE_CONTACT "Filvano <support@filvano.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of a film and TV collection")
set(CPACK_PACKAGE_DESCRIPTION
    "Filvano keeps the catalogue of a personal collection of films and TV series in step with the\n"
    "user's account on an online title service. It browses the collection as a cover wall, lists\n"
    "and cover flow, adds titles by barcode or search, edits personal data, shares with friends,\n"
    "draws statistics and remote-controls home media equipment.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${FILVANO_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins loaded by name: Wayland's platform, the demuxers and decoders of trailers and downloads.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, gstreamer1.0-plugins-good, gstreamer1.0-libav")
include(CPack)
