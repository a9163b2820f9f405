# Install time: refreshes the MIME, menu and icon caches of the prefix after a
# direct install. Package builds (DESTDIR set) leave this to the package
# manager's triggers. In: TX_DATADIR.
if("$ENV{DESTDIR}" STREQUAL "")
  if(IS_ABSOLUTE "${TX_DATADIR}")
    set(_share "${TX_DATADIR}")
  else()
    set(_share "${CMAKE_INSTALL_PREFIX}/${TX_DATADIR}")
  endif()
  find_program(_mime update-mime-database)
  if(_mime)
    message(STATUS "Updating the MIME database: ${_share}/mime")
    execute_process(COMMAND "${_mime}" "${_share}/mime")
  endif()
  find_program(_apps update-desktop-database)
  if(_apps)
    execute_process(COMMAND "${_apps}" -q "${_share}/applications")
  endif()
  find_program(_icons gtk-update-icon-cache)
  # Only a theme that keeps a cache needs it renewed; a new one would go stale.
  if(_icons AND EXISTS "${_share}/icons/hicolor/icon-theme.cache")
    execute_process(COMMAND "${_icons}" -q -t -f "${_share}/icons/hicolor")
  endif()
endif()
