# Runs at install time (cmake --install), after CMakeLists.txt has set
# PLUGIN_TIME_PREFIXED_FILES (pairs: a file, the folder below the prefix it
# goes to), PLUGIN_TIME_BINDIR, PLUGIN_TIME_DOC_DIR and PLUGIN_TIME_PREFIXED_WORK.
# The files are written for the Debian package (/usr); each is installed with
# the paths of the prefix in force now, which --prefix may have changed since
# configuring. file(INSTALL) adds DESTDIR, as for every other file.
set(bin "${CMAKE_INSTALL_PREFIX}/${PLUGIN_TIME_BINDIR}/plugin_time")
set(doc "${CMAKE_INSTALL_PREFIX}/${PLUGIN_TIME_DOC_DIR}")
file(MAKE_DIRECTORY "${PLUGIN_TIME_PREFIXED_WORK}")
set(files ${PLUGIN_TIME_PREFIXED_FILES})
while(files)
  list(POP_FRONT files source destination)
  get_filename_component(name "${source}" NAME)
  file(READ "${source}" text)
  string(REPLACE "/usr/bin/plugin_time" "${bin}" text "${text}")
  string(REPLACE "/usr/share/doc/plugin-time" "${doc}" text "${text}")
  # (the manual page writes the hyphen as groff's \-)
  string(REPLACE "/usr/share/doc/plugin\\-time" "${doc}" text "${text}")
  file(WRITE "${PLUGIN_TIME_PREFIXED_WORK}/${name}" "${text}")
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${destination}" TYPE FILE
       FILES "${PLUGIN_TIME_PREFIXED_WORK}/${name}")
endwhile()
