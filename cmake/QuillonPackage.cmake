# The Debian package: after a build, `cd build && cpack -G DEB` (or
# scripts/package.sh, which builds first) makes
# build/quillon_<version>_<architecture>.deb from the install rules, with
# /usr as its prefix and its dependencies read from the programs by
# dpkg-shlibdeps (package dpkg-dev).
#
# Packing and installing take what is built and build nothing themselves, so
# the install test can make a package while other tests run.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VENDOR Lumbrake)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QUILLON_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find the IPv4 addresses in files, folders, text and web pages")
set(CPACK_PACKAGE_DESCRIPTION [=[
Quillon finds IPv4 addresses written in dotted-quad form (192.168.1.10) in
text and lists each distinct address once, in the order in which it was first
found. The text comes from one file, every file of a folder tree (chosen by a
name mask and by size, hidden and system rules), text typed or pasted, or the
web pages named in a list of URLs, fetched over HTTP or HTTPS.

Results can be selected, exported, copied and cleared; exclusion words, each
tried as a wildcard mask and as a regular expression, keep addresses out.

The package holds the Qt desktop program quillon and the command-line front
end quillon-cli, which runs the same scans in a terminal or a script.]=])
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl is loaded when the first page is fetched, so the libraries linked
# at build time (which the dependencies above come from) do not name it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.87.0)")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLON_HOMEPAGE_URL}")
# Documents and web pages are opened with xdg-open, which every desktop has;
# elsewhere they do not open, as when any viewer is missing.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xdg-utils)

include(CPack)
