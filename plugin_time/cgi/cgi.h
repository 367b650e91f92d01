// The CGI face: one request per process, as a web server hands it over.
#pragma once

#include <cstdio>

#include "cgi/env.h"

// Answers one request read from in, writing exactly one reply to out. Always 0.
int cgi_main(const cgi_env &env, FILE *in, FILE *out);
