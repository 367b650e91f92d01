// The front ends: command line and mode selection, the MCP server (mcp/)
// and the CGI face (cgi/).
#pragma once

#include "cgi/cgi.h"
#include "mcp/mcp.h"
#include "program_identity.h"

// --- Command line (cli.cpp) ----------------------------------------------------
// The whole run: options first, then KD_PLUGIN_META / KD_PLUGIN_MCP, else one
// CGI request. Returns the exit status.
int plugin_main(int argc, char **argv);
int mode_meta();  // the discovery line; 0
