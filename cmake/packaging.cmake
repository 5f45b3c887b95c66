# The Debian packages, split as Debian packages a library:
#   libtalvex63-1    the shared libraries (SONAME .so.1) and the SQLite extension: what a host
#                    program needs at run time
#   libtalvex63-dev  the host API headers, the unversioned links, the CMake package, talvex63.pc
#                    and the sample schema: what building a host needs
#   talvex63-demo    the demo host talvex-demo and its private libraries
# Libraries lie in the multiarch folder (/usr/lib/<triplet>). Run-time dependencies are worked out
# from the files' own (dpkg-shlibdeps); the packages of this build depend on each other by version.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talvex63)
set(CPACK_PACKAGE_VENDOR "Talvex63 developers")
set(CPACK_PACKAGE_CONTACT "Talvex63 developers <talvex63@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "query windows for the garment factory's host suite")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev demo)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The demo's libraries need the runtime libraries of this same build.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# A shlibs file, so that packages built against the libraries depend on libtalvex63-1.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_STRIP_FILES ON)

set(talvex_soversion ${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libtalvex63-${talvex_soversion})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS
  "tdsodbc, fonts-wqy-microhei, fonts-noto-cjk, qt6-translations-l10n, xdg-utils")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
  "query windows for the garment factory's host suite (shared libraries)
 The query library of the factory suite: modal query windows over purchase orders, receipts,
 stock movements, outsourced processing, production orders and master data, with a result grid,
 a preview and a spreadsheet export. Qt 6 windows, SQLite embedded, ODBC to SQL Server.
 .
 This package holds libtalvex63 (the Qt view), libtalvex63_core (everything without Qt) and the
 SQLite extension with the library's collation and functions.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libtalvex63-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_COMPONENT_DEV_DESCRIPTION
  "query windows for the garment factory's host suite (development files)
 The host API headers (talvex63/talvex63.h), the unversioned library links, the CMake package
 (find_package(Talvex63)), the pkg-config file talvex63.pc and the sample schema.")

set(CPACK_DEBIAN_DEMO_PACKAGE_NAME talvex63-demo)
set(CPACK_DEBIAN_DEMO_PACKAGE_SECTION misc)
set(CPACK_COMPONENT_DEMO_DEPENDS runtime)
set(CPACK_DEBIAN_DEMO_PACKAGE_RECOMMENDS "xvfb")
set(CPACK_COMPONENT_DEMO_DESCRIPTION
  "query windows for the garment factory's host suite (demo host)
 talvex-demo: a stand-in host suite that opens the query windows on a sample database, runs
 scripts against them and carries the database tools.")
include(CPack)
