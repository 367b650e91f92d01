# Cross build for another Linux architecture with Debian's cross toolchain
# (scripts/build-cross.sh): PLUGIN_TIME_CROSS_TRIPLE is the GNU triple
# (aarch64-linux-gnu), PLUGIN_TIME_CROSS_QEMU the qemu-user program that runs
# the target's executables on this machine (tests and generators).
set(CMAKE_SYSTEM_NAME Linux)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PLUGIN_TIME_CROSS_TRIPLE PLUGIN_TIME_CROSS_QEMU)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${PLUGIN_TIME_CROSS_TRIPLE}")
set(CMAKE_C_COMPILER ${PLUGIN_TIME_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${PLUGIN_TIME_CROSS_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${PLUGIN_TIME_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The target's dynamically linked test programs find its loader and libraries
# in the cross toolchain's sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR ${PLUGIN_TIME_CROSS_QEMU} -L /usr/${PLUGIN_TIME_CROSS_TRIPLE})
