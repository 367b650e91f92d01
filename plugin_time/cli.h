// The command line: the one-shot commands and the choice of mode.
#pragma once

// The whole run: options first, then KD_PLUGIN_META / KD_PLUGIN_MCP, else one
// CGI request. Returns the exit status.
int plugin_main(int argc, char **argv);
