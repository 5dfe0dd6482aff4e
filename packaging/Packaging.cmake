# Tessaro as an installed desktop application and as a Debian package: the data, the desktop
# entry, the file types, the icons, the AppStream metadata, the manual pages and CPack.
set(TESSARO_ID org.tessaro.Tessaro)
set(TESSARO_HOMEPAGE https://tessaro.org/)
set(packaging_source ${CMAKE_CURRENT_LIST_DIR})
set(packaging_build ${CMAKE_BINARY_DIR}/packaging)
set(app_icon ${CMAKE_SOURCE_DIR}/app/icons/hicolor/scalable/apps/${TESSARO_ID}.svg)

# The release date, in the forms the changelog and the manual pages need; the manual pages take
# it instead of the build's date, so that two builds of a release give the same files.
execute_process(COMMAND date -u -R -d "${TESSARO_RELEASE_DATE} 12:00" OUTPUT_VARIABLE TESSARO_RELEASE_DATE_RFC2822
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND date -u +%s -d "${TESSARO_RELEASE_DATE} 12:00" OUTPUT_VARIABLE release_epoch
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# The tools the generated files need are required: a package without its manual pages or icons
# must not come out of a build that merely skipped them.
foreach(tool help2man:help2man rsvg-convert:librsvg2-bin gzip:gzip timeout:coreutils)
  string(REPLACE ":" ";" pair ${tool})
  list(GET pair 0 program)
  list(GET pair 1 package)
  string(MAKE_C_IDENTIFIER "TESSARO_${program}" variable)
  string(TOUPPER ${variable} variable)
  find_program(${variable} ${program})
  if(NOT ${variable})
    message(FATAL_ERROR "${program} is missing; it makes the manual pages and icons that are installed. "
                        "Install the Debian package ${package} (scripts/deps does), or configure with "
                        "-DTESSARO_PACKAGING=OFF to install the programs and their data only.")
  endif()
endforeach()

# The desktop entry, the file types and the AppStream metadata.
install(FILES ${packaging_source}/${TESSARO_ID}.desktop DESTINATION share/applications)
install(FILES ${packaging_source}/${TESSARO_ID}.xml DESTINATION share/mime/packages)
configure_file(${packaging_source}/${TESSARO_ID}.metainfo.xml.in ${packaging_build}/${TESSARO_ID}.metainfo.xml @ONLY)
install(FILES ${packaging_build}/${TESSARO_ID}.metainfo.xml DESTINATION share/metainfo)

# The icon as drawn, and rendered at the sizes that menus and file managers ask for.
set(generated_files)
install(FILES ${app_icon} DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  set(png ${packaging_build}/icons/${size}x${size}/${TESSARO_ID}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_build}/icons/${size}x${size}
    COMMAND ${TESSARO_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${app_icon}
    DEPENDS ${app_icon}
    COMMENT "Rendering the application icon at ${size} px"
    VERBATIM)
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
  list(APPEND generated_files ${png})
endforeach()

# Manual pages from the programs' own --help and --version. The time limit stops a program that
# opened its window instead of answering.
set(tessaro_summary "editor for Egyptian hieroglyphic inscriptions as vector graphics")
set(tessaro-cli_summary "convert, render, trace and write Tessaro documents without a window")
foreach(program tessaro tessaro-cli)
  set(page ${packaging_build}/man/${program}.1)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_build}/man
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen SOURCE_DATE_EPOCH=${release_epoch}
            ${TESSARO_TIMEOUT} 60 ${TESSARO_HELP2MAN} --no-info --section=1 --name=${${program}_summary}
            --output=${page} $<TARGET_FILE:${program}>
    COMMAND ${TESSARO_GZIP} -9nf ${page}
    DEPENDS ${program}
    COMMENT "Writing the manual page of ${program}"
    VERBATIM)
  install(FILES ${page}.gz DESTINATION share/man/man1)
  list(APPEND generated_files ${page}.gz)
endforeach()

# The package's documents: the machine-readable copyright file and the changelog.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_CONTACT "The Tessaro authors <developers@tessaro.org>")
configure_file(${packaging_source}/changelog.Debian.in ${packaging_build}/changelog.Debian @ONLY)
add_custom_command(
  OUTPUT ${packaging_build}/changelog.Debian.gz
  COMMAND ${TESSARO_GZIP} -9nkf ${packaging_build}/changelog.Debian
  DEPENDS ${packaging_build}/changelog.Debian
  VERBATIM)
list(APPEND generated_files ${packaging_build}/changelog.Debian.gz)
install(FILES ${packaging_source}/copyright ${packaging_build}/changelog.Debian.gz DESTINATION share/doc/tessaro)

add_custom_target(desktop_integration ALL DEPENDS ${generated_files})

# The Debian package: cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaro)
set(CPACK_PACKAGE_VENDOR "The Tessaro authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TESSARO_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Qt loads these as plug-ins, so dpkg-shlibdeps cannot see them: the window system (xcb), the
# SVG icon engine for every icon, and the TIFF reader and writer.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, qt6-image-formats-plugins")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for Egyptian hieroglyphic inscriptions")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tessaro builds pages of Egyptian hieroglyphs from signs, small vector drawings
kept in a sign library, and comes with a library of the Unicode hieroglyphs
named by Gardiner's sign list. Signs are found by name, sound or meaning,
typed in the Manuel de Codage, arranged, traced from photographs, exported to
SVG, EPS, PDF, EMF, WMF and pictures, and printed.

The package holds the editor and tessaro-cli, its command-line tool.")
include(CPack)
