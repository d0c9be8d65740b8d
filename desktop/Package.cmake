# The Debian package, built by CPack from the install rules:
#   cpack --config build/CPackConfig.cmake      (writes folian_<version>_<arch>.deb)
# Library dependencies come from dpkg-shlibdeps; the rest are named here.

set(FOLIAN_MAINTAINER "Folian maintainers <folian@example.org>" CACHE STRING
    "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME folian)
set(CPACK_PACKAGE_VENDOR Haldor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${FOLIAN_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tree-structured catalogues of notes and lent items")
if(folian_viewer_target)
  set(programs "the editor (folian), the viewer (flviewer) and folian-cli")
else()
  set(programs "the editor (folian) and folian-cli")
endif()
set(CPACK_PACKAGE_DESCRIPTION
"Folian keeps catalogues: notes and records of items arranged as a tree of
branches, each branch carrying a rich-text description, an optional badge,
password protection and lending dates.

The package holds ${programs}, the command-line program for scripting and
inspecting catalogues.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${FOLIAN_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so shlibdeps cannot see them: the SVG icon engine (the
# programs' own icons), the icon theme the commands' pictures fall back to,
# and the speech data.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, breeze-icon-theme, espeak-ng-data")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hunspell-en-us | hunspell-dictionary, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "hunspell-ru, hunspell-de-de, libreoffice-writer")

include(CPack)
