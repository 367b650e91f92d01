// Whole-number arguments: the input as a JSON value when it parses, else as
// a string value.
#include <cstdint>
#include <string>

#include "text/json_doc.h"
#include "tools/tool_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  // The input becomes the value of key n, so text that is itself JSON (3, "x", [1]) is read as
  // that value.
  std::string json = "{\"n\":" + text + "}";
  json_doc_ptr doc(yyjson_read(json.data(), json.size(), 0));
  // When the wrapped text does not parse, the raw bytes are added as a string value. In this way
  // int_arg also sees unparsable text, carried as a string.
  if (!doc) {
    json_mut_doc_ptr mut(yyjson_mut_doc_new(nullptr));
    yyjson_mut_val *obj = yyjson_mut_obj(mut.get());
    yyjson_mut_doc_set_root(mut.get(), obj);
    yyjson_mut_obj_add_strncpy(mut.get(), obj, "n", text.data(), text.size());
    doc.reset(yyjson_mut_doc_imut_copy(mut.get(), nullptr));
  }
  tool_out o;
  tool_out_init(&o);
  constexpr int maximum = 365000;
  const tool_arg arg{.name = "n", .kind = tool_arg_kind::integer, .maximum = maximum};
  const int n = int_arg(yyjson_doc_get_root(doc.get()), arg, &o);
  // Any result must lie between 0 and maximum, and a failed read must give 0.
  if (n < 0 || n > maximum || (o.failed && n != 0)) __builtin_trap();
  tool_free(&o);
  return 0;
}
