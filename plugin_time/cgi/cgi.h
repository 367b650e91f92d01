// The CGI carrier: one request per process, as a web server hands it over:
// variables in the environment, the body on standard input, the reply on
// standard output.
#pragma once

#include <cstdio>

#include "http/env.h"

// Answers one request read from in, writing exactly one reply to out. Always 0.
int cgi_main(const http_env &env, FILE *in, FILE *out);
// The request's variables from the process environment.
http_env cgi_env_from_environment();
