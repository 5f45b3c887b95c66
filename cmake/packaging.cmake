# The Debian package: the libraries, the host API headers and package files, the demo host and the
# sample schema. Its dependencies are worked out from the libraries' own (dpkg-shlibdeps), plus the
# FreeTDS ODBC driver that connections to SQL Server go through.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talvex63)
set(CPACK_PACKAGE_VENDOR "Talvex63 developers")
set(CPACK_PACKAGE_CONTACT "Talvex63 developers <talvex63@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "query windows for the garment factory's host suite")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libtalvex63 needs libtalvex63_core from this same package, and the demo its private libraries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  ${CMAKE_BINARY_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "tdsodbc, fonts-wqy-microhei, qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
