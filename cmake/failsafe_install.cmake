# What `cmake --install` puts where, in the GNUInstallDirs layout, so that a
# distribution moves it with its usual variables (Debian's games, for one:
# -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games).
include(GNUInstallDirs)

# The AppStream id, which also names the desktop entry so that software centres
# pair the two.
set(FAILSAFE_APP_ID io.github.failsafe_game.failsafe)
set(FAILSAFE_ICON_SIZES 32 48 64 128 256)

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
