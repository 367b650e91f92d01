// Arguments a modern tool does not take.
#include <string_view>

#include "text/buf.h"
#include "text/json_doc.h"
#include "text/utf8.h"
#include "tools/modern_tools.h"

bool only_known_args(const tool_def &self, yyjson_val *args, tool_out *o) {
  if (!yyjson_is_obj(args)) return true;
  size_t present = 0;  // the usual case: every member is an argument of the tool
  for (const tool_arg &arg : self.args) present += json_member(args, arg.name) ? 1u : 0u;
  if (present == yyjson_obj_size(args)) return true;
  buf_owner unknown;
  size_t count = 0, i, max;
  yyjson_val *key, *value;
  yyjson_obj_foreach(args, i, max, key, value) {
    (void)value;
    const std::string_view name(yyjson_get_str(key), yyjson_get_len(key));
    bool known = false;
    for (const tool_arg &arg : self.args) known = known || name == arg.name;
    if (known) continue;
    if (count < 8) {  // the first few are named; a flood of them is not echoed
      buf_puts(&unknown, count ? ", '" : "'");
      buf_add(&unknown, name.data(), utf8_cut(name.data(), name.size(), 64));
      buf_putc(&unknown, '\'');
    }
    ++count;
  }
  if (count == 0) return true;
  buf_owner accepted;
  for (const tool_arg &arg : self.args) {
    if (accepted.len) buf_puts(&accepted, ", ");
    buf_puts(&accepted, arg.name);
  }
  if (!buf_ok(&unknown) || !buf_ok(&accepted)) {
    o->failed = 1;
    o->out_of_memory = true;
    return false;
  }
  tool_err(o, "Unknown argument%s %s%s for %s. It takes: %s.", count > 1 ? "s" : "", buf_str(&unknown),
           count > 8 ? " and more" : "", self.name, buf_str(&accepted));
  return false;
}
