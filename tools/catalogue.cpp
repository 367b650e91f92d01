// The tool catalogue (the tools/list array): name, description, argument
// schema and read-only hint of each tool. Built afresh on every request since
// four descriptions and four defaults carry the local zone's name. The hint
// stands twice: as the tool's own member, which some hosts read, and inside
// "annotations", the only place the MCP schema defines it.
#include <cstdio>

#include "tools/catalogue.h"
#include "tools/format.h"
#include "text/json_doc.h"
#include "tools/tool_table.h"

namespace {

yyjson_mut_val *property(yyjson_mut_doc *doc, const tool_arg &a, const char *local) {
  yyjson_mut_val *obj = yyjson_mut_obj(doc);
  const bool integer = a.kind == tool_arg_kind::integer;
  add_str(doc, obj, "type", integer ? "integer" : "string");
  const bool zone = a.local_zone_default;
  char text[1024];
  // Only the zone descriptions hold '%s'; with a local name of at most 127
  // characters nothing is cut.
  std::snprintf(text, sizeof text, zone ? a.description : "%s", zone ? local : a.description);
  add_str(doc, obj, "description", text);
  if (zone) add_str(doc, obj, "default", local);
  if (integer) yyjson_mut_obj_add_int(doc, obj, "minimum", 0);
  return obj;
}

}  // namespace

char *tools_list_json(std::span<const tool_def> tools, const char *view_uri) {
  const char *local = tz_local_name();
  bool out_of_memory = false;
  const yyjson_alc watched = json_watching_alc(&out_of_memory);
  json_mut_doc_ptr doc(yyjson_mut_doc_new(&watched));
  if (!doc) return nullptr;
  yyjson_mut_doc *d = doc.get();
  yyjson_mut_val *array = yyjson_mut_arr(d);
  if (!array) return nullptr;
  yyjson_mut_doc_set_root(d, array);
  for (const tool_def &tool : tools) {
    yyjson_mut_val *obj = yyjson_mut_arr_add_obj(d, array);
    add_str(d, obj, "name", tool.name);
    if (tool.title) add_str(d, obj, "title", tool.title);
    add_str(d, obj, "description", tool.description);
    yyjson_mut_val *schema = yyjson_mut_obj(d);
    add_str(d, schema, "type", "object");
    yyjson_mut_val *props = yyjson_mut_obj(d);
    for (const tool_arg &arg : tool.args) yyjson_mut_obj_add_val(d, props, arg.name, property(d, arg, local));
    yyjson_mut_obj_add_val(d, schema, "properties", props);
    yyjson_mut_val *required = nullptr;
    for (const tool_arg &arg : tool.args) {
      if (!arg.required) continue;
      if (!required) required = yyjson_mut_obj_add_arr(d, schema, "required");
      yyjson_mut_arr_add_str(d, required, arg.name);
    }
    yyjson_mut_obj_add_val(d, obj, "inputSchema", schema);
    if (tool.output_schema) yyjson_mut_obj_add_val(d, obj, "outputSchema", yyjson_mut_raw(d, tool.output_schema));
    yyjson_mut_obj_add_bool(d, obj, "readOnlyHint", true);
    yyjson_mut_val *annotations = yyjson_mut_obj_add_obj(d, obj, "annotations");
    yyjson_mut_obj_add_bool(d, annotations, "readOnlyHint", true);
    yyjson_mut_obj_add_bool(d, annotations, "openWorldHint", false);
    if (view_uri && tool.shown_in_view) {
      yyjson_mut_val *ui = yyjson_mut_obj_add_obj(d, yyjson_mut_obj_add_obj(d, obj, "_meta"), "ui");
      add_str(d, ui, "resourceUri", view_uri);
    }
  }
  return out_of_memory ? nullptr : yyjson_mut_write(d, 0, nullptr);
}
