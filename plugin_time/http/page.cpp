// The World time page, streamed from the template: runs between markers go
// out as they are, each marker as its theme block.
#include "http/page.h"

#include "http/web_assets.h"

void http_reply_page(const http_sink &sink) {
  http_write_head(sink, {.content = http_content::html});
  size_t start = 0;
  for (size_t i = 0; i < PAGE_TEMPLATE_SIZE; ++i) {
    const char c = PAGE_TEMPLATE[i];
    if (c != '\x01' && c != '\x02') continue;
    http_write(sink, {PAGE_TEMPLATE + start, i - start});
    http_write(sink, c == '\x01' ? std::string_view(THEME_BOOT, THEME_BOOT_SIZE) : std::string_view(THEME_APPLY, THEME_APPLY_SIZE));
    start = i + 1;
  }
  http_write(sink, {PAGE_TEMPLATE + start, PAGE_TEMPLATE_SIZE - start});
}
