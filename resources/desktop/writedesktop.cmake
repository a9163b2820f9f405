# Install time: writes the desktop entry with the program's installed path.
# In: TX_BINDIR (relative to the prefix or absolute), TX_DESKTOP_IN, TX_DESKTOP_OUT.
if(IS_ABSOLUTE "${TX_BINDIR}")
  set(_bin "${TX_BINDIR}")
else()
  set(_bin "${CMAKE_INSTALL_PREFIX}/${TX_BINDIR}")
endif()
# Exec takes the path in double quotes: escape ", `, $ and \ for the quoting,
# then every backslash once more for the desktop file's string syntax.
string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" _bin "${_bin}")
string(REPLACE "\\" "\\\\" _bin "${_bin}")
set(TX_BINDIR "${_bin}")
configure_file("${TX_DESKTOP_IN}" "${TX_DESKTOP_OUT}" @ONLY)
