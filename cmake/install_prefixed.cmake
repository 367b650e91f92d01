# Runs at install time (cmake --install), after CMakeLists.txt has set
# PLUGIN_TIME_PREFIXED_FILES (pairs: a file, the folder below the prefix it
# goes to), PLUGIN_TIME_BINDIR, PLUGIN_TIME_DOC_DIR and PLUGIN_TIME_PREFIXED_WORK.
# The files are written for the Debian package (/usr); each is installed with
# the paths of the prefix in force now, which --prefix may have changed since
# configuring. file(INSTALL) adds DESTDIR, as for every other file.
# Each install writes its files in a folder of its own: installs from one
# build may run at once (under other prefixes or DESTDIRs), and a shared
# folder would let one truncate a file while another copies it.
set(bin "${CMAKE_INSTALL_PREFIX}/${PLUGIN_TIME_BINDIR}/plugin_time")
set(doc "${CMAKE_INSTALL_PREFIX}/${PLUGIN_TIME_DOC_DIR}")
string(RANDOM LENGTH 16 run)
set(work "${PLUGIN_TIME_PREFIXED_WORK}/${run}")
file(MAKE_DIRECTORY "${work}")
set(files ${PLUGIN_TIME_PREFIXED_FILES})
while(files)
  list(POP_FRONT files source destination)
  get_filename_component(name "${source}" NAME)
  file(READ "${source}" text)
  string(REPLACE "/usr/bin/plugin_time" "${bin}" text "${text}")
  string(REPLACE "/usr/share/doc/plugin-time" "${doc}" text "${text}")
  # (the manual page writes the hyphen as groff's \-)
  string(REPLACE "/usr/share/doc/plugin\\-time" "${doc}" text "${text}")
  file(WRITE "${work}/${name}" "${text}")
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${destination}" TYPE FILE FILES "${work}/${name}")
endwhile()
file(REMOVE_RECURSE "${work}")
