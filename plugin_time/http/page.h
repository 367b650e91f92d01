// The World time page.
#pragma once

#include "http/reply.h"

// The page with its head, streamed from the embedded template.
void http_reply_page(const http_sink &sink);
