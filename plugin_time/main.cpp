// Entry point. The start-up hook runs before main so that nothing is read or
// written through a text-mode stream.
#include "plugin_time.h"
#include "stdio_platform.h"

__attribute__((constructor)) static void binary_stdio_hook() { kd_plugin_binary_stdio(); }

int main(int argc, char **argv) { return plugin_main(argc, argv); }
