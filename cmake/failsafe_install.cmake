# What `cmake --install` puts where, in the GNUInstallDirs layout, so that a
# distribution moves it with its usual variables (Debian's games, for one:
# -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games).
include(GNUInstallDirs)

# The AppStream id, which also names the desktop entry so that software centres
# pair the two.
set(FAILSAFE_APP_ID io.github.failsafe_game.failsafe)
set(FAILSAFE_ICON_SIZES 32 48 64 128 256)

# The game knows its installed data folder, and the way to it from its own folder
# for a tree staged under DESTDIR or moved as a whole.
set(FAILSAFE_INSTALLED_DATA_FOLDER ${CMAKE_INSTALL_FULL_DATADIR}/failsafe/data)
file(RELATIVE_PATH FAILSAFE_DATA_FOLDER_FROM_EXECUTABLE ${CMAKE_INSTALL_FULL_BINDIR}
     ${FAILSAFE_INSTALLED_DATA_FOLDER})
target_compile_definitions(failsafe PRIVATE
                           FAILSAFE_INSTALLED_DATA_FOLDER="${FAILSAFE_INSTALLED_DATA_FOLDER}"
                           FAILSAFE_DATA_FOLDER_FROM_EXECUTABLE="${FAILSAFE_DATA_FOLDER_FROM_EXECUTABLE}")

install(TARGETS failsafe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/failsafe/data)
install(FILES assets/failsafe.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications
        RENAME ${FAILSAFE_APP_ID}.desktop)
install(FILES assets/failsafe.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo
        RENAME ${FAILSAFE_APP_ID}.metainfo.xml)
foreach(size ${FAILSAFE_ICON_SIZES})
  install(FILES assets/icons/failsafe-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps RENAME failsafe.png)
endforeach()

configure_file(docs/failsafe.6.in ${CMAKE_CURRENT_BINARY_DIR}/failsafe.6 @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/failsafe.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
