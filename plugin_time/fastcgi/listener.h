// Starting as a FastCGI application: web servers and spawn-fcgi hand the
// program a listening socket as its standard input.
#pragma once

// Whether standard input is a listening socket.
bool fcgi_stdin_is_listening();

// Serves FastCGI on standard input: each connection of a listening socket in
// turn until SIGTERM or SIGINT (a request being answered is finished; a
// connection that would have to be waited for is closed), or the one
// connection that a connected socket is. Returns the exit status: 2,
// with a message, when standard input is no socket.
int fastcgi_main();
