// The tool catalogue (the tools/list array): name, description, argument
// schema and read-only hint of each tool. Built afresh on every request since
// four descriptions and four defaults carry the local zone's name.
#include <cstdio>

#include "json_doc.h"
#include "timeutil.h"

const char *const TOOL_NAMES[TOOL_COUNT] = {"get_current_time", "convert_time", "get_time_ago"};

namespace {

// One argument of a tool's schema. A string argument with a zone default
// carries the local zone in its description ('%s') and as its default.
struct Property {
  const char *name;
  const char *type;
  const char *description;
  enum { kNone, kLocalDefault, kMinimumZero } last;
};

constexpr const char *kZoneHelp =
    "IANA timezone name (e.g., 'America/New_York', 'Europe/London'). Optional: defaults to the "
    "server's local timezone, '%s', when omitted.";

struct Tool {
  const char *description;
  Property props[5];
  int nprops;
  bool requires_time;
};

const Tool kTools[TOOL_COUNT] = {
    {"Get current time in a specific timezone",
     {{"timezone", "string", kZoneHelp, Property::kLocalDefault}},
     1,
     false},
    {"Convert time between timezones",
     {{"source_timezone", "string",
       "Source IANA timezone name (e.g., 'America/New_York', 'Europe/London'). Optional: defaults "
       "to the server's local timezone, '%s', when omitted.",
       Property::kLocalDefault},
      {"time", "string", "Time to convert in 24-hour format (HH:MM)", Property::kNone},
      {"target_timezone", "string",
       "Target IANA timezone name (e.g., 'Asia/Tokyo', 'America/Los_Angeles'). Optional: defaults "
       "to the server's local timezone, '%s', when omitted.",
       Property::kLocalDefault}},
     3,
     true},
    {"Get the time a given number of days, hours, minutes and seconds ago in a specific timezone",
     {{"timezone", "string", kZoneHelp, Property::kLocalDefault},
      {"days_ago", "integer", "Whole days before now", Property::kMinimumZero},
      {"hours_ago", "integer", "Whole hours before now", Property::kMinimumZero},
      {"minutes_ago", "integer", "Whole minutes before now", Property::kMinimumZero},
      {"seconds_ago", "integer", "Whole seconds before now", Property::kMinimumZero}},
     5,
     false},
};

yyjson_mut_val *property(yyjson_mut_doc *doc, const Property &p, const char *local) {
  yyjson_mut_val *obj = yyjson_mut_obj(doc);
  add_str(doc, obj, "type", p.type);
  char text[512];
  // Only the zone descriptions hold '%s'; with a local name of at most 127
  // characters nothing is cut.
  std::snprintf(text, sizeof text, p.last == Property::kLocalDefault ? p.description : "%s",
                p.last == Property::kLocalDefault ? local : p.description);
  add_str(doc, obj, "description", text);
  if (p.last == Property::kLocalDefault) add_str(doc, obj, "default", local);
  if (p.last == Property::kMinimumZero) yyjson_mut_obj_add_int(doc, obj, "minimum", 0);
  return obj;
}

}  // namespace

char *tools_list_json() {
  const char *local = tz_local_name();
  json_mut_doc_ptr doc(yyjson_mut_doc_new(nullptr));
  if (!doc) return nullptr;
  yyjson_mut_doc *d = doc.get();
  yyjson_mut_val *array = yyjson_mut_arr(d);
  if (!array) return nullptr;
  yyjson_mut_doc_set_root(d, array);
  for (int i = 0; i < TOOL_COUNT; ++i) {
    const Tool &tool = kTools[i];
    yyjson_mut_val *obj = yyjson_mut_arr_add_obj(d, array);
    add_str(d, obj, "name", TOOL_NAMES[i]);
    add_str(d, obj, "description", tool.description);
    yyjson_mut_val *schema = yyjson_mut_obj(d);
    add_str(d, schema, "type", "object");
    yyjson_mut_val *props = yyjson_mut_obj(d);
    for (int j = 0; j < tool.nprops; ++j)
      yyjson_mut_obj_add_val(d, props, tool.props[j].name, property(d, tool.props[j], local));
    yyjson_mut_obj_add_val(d, schema, "properties", props);
    if (tool.requires_time) {
      yyjson_mut_val *required = yyjson_mut_arr(d);
      yyjson_mut_arr_add_str(d, required, "time");
      yyjson_mut_obj_add_val(d, schema, "required", required);
    }
    yyjson_mut_obj_add_val(d, obj, "inputSchema", schema);
    yyjson_mut_obj_add_bool(d, obj, "readOnlyHint", true);
  }
  return yyjson_mut_write(d, 0, nullptr);
}
