# The Debian package (cpack -G DEB in the build folder): what app/CMakeLists.txt installs, below
# /usr, with the dependencies that dpkg-shlibdeps computes from the program's libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Quorvel-Entwickler <entwickler@quorvel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "SMS, Logos und Klingeltöne an Handys senden")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvel lebt im Infobereich der Taskleiste und sendet über einen\n\
Nachrichtendienst mit Credits SMS, Betreiberlogos, Bildnachrichten,\n\
Klingeltöne und Bildschirmschoner an Handys; mit Adressbuch, Organizer,\n\
Erinnerungen, E-Mail-Benachrichtigung und Kontoverwaltung.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's German texts for its own dialogs; the desktop's opener (xdg-open) that takes links to the
# user's own browser and mail program.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
# CPack would add scripts that run ldconfig after installing and removing any library below
# /usr/lib, the private browser module too, which the program loads by its path; a removal script
# would also keep a removed package's record (state "rc"). Naming scripts of those names, which it
# does not find, keeps it from writing its own: the package has no maintainer scripts.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_CURRENT_LIST_DIR}/none/postinst;${CMAKE_CURRENT_LIST_DIR}/none/postrm")
# The program without its debugging symbols, whatever the build type.
set(CPACK_STRIP_FILES ON)
include(CPack)
