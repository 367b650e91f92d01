// Zone names from outside: tz_find and zone_arg, with any bytes (NULs and
// over-long names included).
#include <cstdint>
#include <string>

#include "text/json_doc.h"
#include "tools/tool_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string name(reinterpret_cast<const char *>(data), size);
  const tz_zone *found = tz_find(name.c_str());
  if (found && std::string(found->name) != name.c_str()) __builtin_trap();
  tz_find_windows(name.c_str());

  json_mut_doc_ptr mut(yyjson_mut_doc_new(nullptr));
  yyjson_mut_val *obj = yyjson_mut_obj(mut.get());
  yyjson_mut_doc_set_root(mut.get(), obj);
  yyjson_mut_obj_add_strncpy(mut.get(), obj, "timezone", name.data(), name.size());
  json_doc_ptr doc(yyjson_mut_doc_imut_copy(mut.get(), nullptr));
  tool_out o;
  tool_out_init(&o);
  char key[TOOL_ZONE_KEY_SIZE];
  const tz_zone *zone = zone_arg(yyjson_doc_get_root(doc.get()), tool_of(tool_id::current_time).args[0], key, &o);
  if (!zone == !o.failed) __builtin_trap();  // exactly one of a zone and an error
  tool_free(&o);
  return 0;
}
