// The HTTP layer's one way in: a request, read by its carrier, answered
// with exactly one reply.
#pragma once

#include "http/reply.h"
#include "http/request.h"

// Answers r (its body read as http_body_intake_of says, or body_too_large
// set) into sink. Nothing on this path throws.
void http_serve(http_request &r, const http_sink &sink);
