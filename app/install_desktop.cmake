# Runs at install time, when the prefix is known: the desktop entry names the
# installed program, and each generated icon goes into the hicolor theme under
# its own size, so the list of sizes stays in the asset generator alone.
# Set before: TAROT_ICONS_BUILT (the generator's icon set), TAROT_DESKTOP_TEMPLATE
# and TAROT_DESKTOP_OUT (where the filled-in entry is written).

# A desktop entry's Exec needs its own quoting and escaping for anything beyond
# these; a prefix that needs it falls back to finding the program through PATH.
if(CMAKE_INSTALL_PREFIX MATCHES "^[A-Za-z0-9/._+-]+$")
  set(TAROT_EXEC "${CMAKE_INSTALL_PREFIX}/bin/tarot")
else()
  message(STATUS "Install prefix has characters a desktop entry must escape; its entry starts tarot through PATH")
  set(TAROT_EXEC "tarot")
endif()
configure_file("${TAROT_DESKTOP_TEMPLATE}" "${TAROT_DESKTOP_OUT}" @ONLY)
file(INSTALL "${TAROT_DESKTOP_OUT}" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")

file(GLOB tarot_icons "${TAROT_ICONS_BUILT}/tarot-*.png")
if(NOT tarot_icons)
  message(FATAL_ERROR "No icons in ${TAROT_ICONS_BUILT}: build before installing")
endif()
foreach(icon IN LISTS tarot_icons)
  string(REGEX MATCH "tarot-([0-9]+)\\.png$" matched "${icon}")
  set(size "${CMAKE_MATCH_1}")
  file(INSTALL "${icon}" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/icons/hicolor/${size}x${size}/apps"
       RENAME tarot.png)
endforeach()
