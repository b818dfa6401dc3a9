# What `cmake --build <build> --target package` makes, by CPack: on Windows a portable zip and
# an NSIS installer, on Linux a Debian package. Everything takes the project's one version.

set(CPACK_PACKAGE_NAME "Orvane")
set(CPACK_PACKAGE_VENDOR "The Orvane developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
set(ORVANE_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(ORVANE_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)

if(WIN32)
  # The programs' documents in the programs' folder (their install rules are beside their
  # targets); the installer puts the same folder into %LOCALAPPDATA%\Programs\Orvane.
  configure_file(${ORVANE_PACKAGING}/windows/readme-ja.txt.in "${ORVANE_PACKAGING_OUT}/お読みください.txt"
                 @ONLY NEWLINE_STYLE CRLF)
  file(WRITE ${ORVANE_PACKAGING_OUT}/orvane.txt "${ORVANE_COPYRIGHT}\r\n")
  # The programs link the MinGW-w64 runtime and GCC's runtime libraries statically: their
  # licence texts as the cross-compiler's packages carry them.
  configure_file(/usr/share/doc/gcc-mingw-w64-base/copyright ${ORVANE_PACKAGING_OUT}/gcc-runtime.txt COPYONLY)
  configure_file(/usr/share/doc/mingw-w64-common/copyright ${ORVANE_PACKAGING_OUT}/mingw-w64.txt COPYONLY)
  install(FILES "${ORVANE_PACKAGING_OUT}/お読みください.txt" DESTINATION .)
  install(FILES ${ORVANE_PACKAGING_OUT}/orvane.txt ${ORVANE_PACKAGING_OUT}/gcc-runtime.txt
                ${ORVANE_PACKAGING_OUT}/mingw-w64.txt DESTINATION licenses)

  set(CPACK_GENERATOR "ZIP;External")
  set(CPACK_PACKAGE_FILE_NAME "Orvane-${PROJECT_VERSION}-win64")
  # The External generator stages the same files and hands them to makensis.
  set(CPACK_EXTERNAL_REQUESTED_VERSIONS "1.0")
  set(CPACK_EXTERNAL_ENABLE_STAGING ON)
  set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/nsis_installer.cmake)
  # What the script needs besides CPack's own variables.
  file(WRITE ${ORVANE_PACKAGING_OUT}/nsis_settings.cmake
       "set(ORVANE_NSIS_SCRIPT \"${ORVANE_PACKAGING}/windows/orvane.nsi\")\n"
       "set(ORVANE_NSIS_ICON \"${PROJECT_SOURCE_DIR}/app/win32/orvane.ico\")\n"
       "set(ORVANE_NSIS_OUTFILE \"${PROJECT_BINARY_DIR}/Orvane-${PROJECT_VERSION}-setup.exe\")\n"
       "set(ORVANE_VERSION \"${PROJECT_VERSION}\")\n"
       "set(ORVANE_COPYRIGHT \"${ORVANE_COPYRIGHT}\")\n")
  set(CPACK_PROJECT_CONFIG_FILE ${ORVANE_PACKAGING_OUT}/nsis_settings.cmake)
else()
  # The Debian package: /usr/bin/orvane and /usr/bin/orvane-qr (their install rules are beside
  # their targets) with the desktop's files.
  set(ORVANE_ID org.orvane.Orvane)
  install(FILES ${ORVANE_PACKAGING}/linux/${ORVANE_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${ORVANE_PACKAGING}/linux/${ORVANE_ID}.metainfo.xml ${ORVANE_PACKAGING_OUT}/${ORVANE_ID}.metainfo.xml
                 @ONLY)
  install(FILES ${ORVANE_PACKAGING_OUT}/${ORVANE_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${ORVANE_PACKAGING}/icons/orvane.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(Size 16 32 48 64 128 256)
    install(FILES ${ORVANE_PACKAGING}/icons/orvane-${Size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${Size}x${Size}/apps RENAME orvane.png)
  endforeach()
  install(FILES ${ORVANE_PACKAGING}/linux/orvane-qr.bash-completion
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME orvane-qr)
  # Manual pages and the change log compressed as Debian wants them: gzip -9, no name or time.
  foreach(Page orvane.1 orvane-qr.1 changelog)
    set(In ${ORVANE_PACKAGING}/linux/${Page}.in)
    configure_file(${In} ${ORVANE_PACKAGING_OUT}/${Page} @ONLY)
    execute_process(COMMAND gzip -9 -n -f -k ${ORVANE_PACKAGING_OUT}/${Page} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  install(FILES ${ORVANE_PACKAGING_OUT}/orvane.1.gz ${ORVANE_PACKAGING_OUT}/orvane-qr.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  configure_file(${ORVANE_PACKAGING}/linux/copyright.in ${ORVANE_PACKAGING_OUT}/copyright @ONLY)
  install(FILES ${ORVANE_PACKAGING_OUT}/copyright ${ORVANE_PACKAGING_OUT}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvane)

  set(CPACK_GENERATOR "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
  set(CPACK_DEBIAN_PACKAGE_NAME "orvane")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER
      "The Orvane developers <maintainers@users.noreply.c-seed-20a67118.example>")
  set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
  set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
  # The first line of the package's description is the project's; CPack indents these lines.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Orvane encodes a text as a QR code symbol (versions 1 to 40, levels L, M, Q
and H), previews it in a window with a Japanese user interface and writes it
as an AutoLISP block of filled SOLIDs. The command-line tool orvane-qr writes
the same symbols as terminal blocks, text, SVG, PNG, AutoLISP or DXF.")
  # The dependencies are those of the binaries, as dpkg-shlibdeps finds them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
endif()

include(CPack)
