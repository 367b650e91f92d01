# The one Wine environment of the tests, the package test and the benchmarks,
# sourced with the build folder in $build: the build tree's prefix, the fixed
# identity the prefix was made with (Wine builds a new user profile, slowly,
# for any other), no debug output, and a private runtime folder, without
# which Wine 10's Wayland driver writes "XDG_RUNTIME_DIR is invalid or not
# set" to standard error.
#
# Every start of wine goes through $fixed_layout ("$fixed_layout" "$wine64"
# would not split: leave it unquoted). Debian's Wine 8 has no preloader to
# claim Windows' fixed addresses before the C library maps anything, and
# the kernel puts the loader's heap anywhere in the 1 GiB above the loader
# (0x7d000000); about one start in a thousand or two, that heap covers
# 0x7ffe0000, where Windows keeps its shared user data, and the start fails
# with exit status 1 and no output ("failed to map the shared user data",
# hidden by WINEDEBUG=-all). Without address-space randomisation the heap
# starts just above the loader, on every start.
fixed_layout="setarch $(uname -m) -R"
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all HOME=$build/wine-home USER=plugin_time
export XDG_RUNTIME_DIR=$build/wine-runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# A builtin last: bash 5.2, sourcing this in a subshell, runs a last external
# command in place of the subshell (exec), and whatever follows it there
# silently never runs.
unset WAYLAND_DISPLAY DISPLAY
