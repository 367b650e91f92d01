// Entry point. The start-up hook runs before main so that nothing is read or
// written through a text-mode stream, and no write to a closed pipe can end
// the process.
#include "base/stdio_platform.h"
#include "cli.h"

__attribute__((constructor)) static void stdio_hook() {
  stdio_set_binary();
  stdio_ignore_broken_pipe();
}

int main(int argc, char **argv) { return plugin_main(argc, argv); }
