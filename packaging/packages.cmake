# Debian packages through CPack (`make package`, or `cpack` in the build
# folder): ravelbox-cli (component cli) and ravelbox (component gui).
# Dependencies come from dpkg-shlibdeps; file times from SOURCE_DATE_EPOCH
# when it is set, so two builds of one commit give the same package contents.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ravelbox)
set(CPACK_PACKAGE_VENDOR "The Ravelbox authors")
set(CPACK_PACKAGE_CONTACT "The Ravelbox authors <ravelbox@users.noreply.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING IGNORE)
if(RAVELBOX_GUI)
  set(CPACK_COMPONENTS_ALL cli gui)
else()
  set(CPACK_COMPONENTS_ALL cli)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Each package's description below starts with its own synopsis line. CPack
# would put the project's one summary before it unless the summary is left at
# CPack's default, which it recognises and leaves out.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME ravelbox-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_CLI_DESCRIPTION "batch ZIP extractor - command line
Ravelbox unpacks many ZIP archives in one batch: every archive of a folder,
and on request of its sub-folders, each into a folder of its own or all into
one base folder, with or without the folder names stored in the archives.
It copes with multi-disk and split sets, Deflate64, bzip2, LZMA, Zstandard
and traditional or AES encryption, and never writes outside the target.
.
This package holds the command line, ravelbox-cli, and the unzip engine. It
needs no graphical toolkit and suits servers and scripts.")

set(CPACK_DEBIAN_GUI_PACKAGE_NAME ravelbox)
set(CPACK_DEBIAN_GUI_PACKAGE_SECTION utils)
# Qt finds its display plug-ins at run time, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS "ravelbox-cli (= ${PROJECT_VERSION}), qt6-qpa-plugins")
# Qt's own German texts (Ja/Nein, the file dialog); without them those stay English.
set(CPACK_DEBIAN_GUI_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_GUI_DESCRIPTION "batch ZIP extractor - desktop wizard
Ravelbox unpacks many ZIP archives in one batch. This package holds the
five-page desktop wizard (Qt 6), in German or English: pick a folder, tick the archives,
choose the target layout and options, and follow the progress of every
archive. It brings the menu entry, icon and AppStream data; the unzip engine
and the command line come with ravelbox-cli.")

include(CPack)
