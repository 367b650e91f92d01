# The one Wine environment of the tests, the package test and the benchmarks,
# sourced with the build folder in $build: the build tree's prefix, the fixed
# identity the prefix was made with (Wine builds a new user profile, slowly,
# for any other), no debug output, and a private runtime folder, without
# which Wine 10's Wayland driver writes "XDG_RUNTIME_DIR is invalid or not
# set" to standard error.
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all HOME=$build/wine-home USER=plugin_time
export XDG_RUNTIME_DIR=$build/wine-runtime
unset WAYLAND_DISPLAY DISPLAY
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
