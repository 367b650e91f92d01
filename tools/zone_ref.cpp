// Zone arguments as people write them.
#include "tools/zone_ref.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "names/zone_names.h"
#include "text/buf.h"
#include "text/json_doc.h"
#include "text/utf8.h"
#include "tools/format.h"

namespace {

// Appended to the refusals for a wrong type, a NUL byte, an empty name and an unknown name, but
// not to an ambiguous one, which lists its own choices.
constexpr const char *kHowToName =
    "Name a zone as Region/City (for example America/New_York), a city (Tokyo), a Windows zone id "
    "(Tokyo Standard Time), an unambiguous abbreviation (JST), or a UTC offset (+05:30, UTC-3).";

// text cut between characters into out (TZ_NAME_SIZE bytes).
void copy_cut(char out[TZ_NAME_SIZE], std::string_view text) {
  // The cut falls between UTF-8 characters, so a long name echoed in a reply or message stays
  // valid text.
  const size_t n = utf8_cut(text.data(), text.size(), TZ_NAME_SIZE - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// "UTC+05:30", "UTC" for zero.
void fixed_name(char out[TZ_NAME_SIZE], int offset) {
  char text[16];
  time_offset_str(offset, text, sizeof text);
  std::snprintf(out, TZ_NAME_SIZE, "UTC%s", offset == 0 ? "" : text);
}

void refuse(tool_out *o, const buf_t &message) {
  // A buffer that ran out of memory may hold a partial message, so none is recorded; failed and
  // out_of_memory tell the caller to send its own out-of-memory error.
  if (!buf_ok(&message)) {
    o->out_of_memory = true;
    o->failed = 1;
    return;
  }
  tool_err(o, "%s", buf_str(&message));
}

void ambiguous(const zone_resolution &r, const char *asked, int64_t now, tool_out *o) {
  buf_owner m;
  buf_printf(&m, "Ambiguous timezone '%s': it may name any of ", asked);
  for (int i = 0; i < r.candidate_count; ++i) {
    const tz_zone *zone = tz_find(r.candidates[i]);
    char offset[16];
    time_offset_str(tz_offset(zone, now, nullptr, nullptr, 0), offset, sizeof offset);
    // Each candidate is shown with its offset at now, for example "Asia/Kolkata (UTC+05:30 now)",
    // so the caller can pick among them.
    buf_printf(&m, "%s%s (UTC%s now)", i ? ", " : "", r.candidates[i], offset);
  }
  buf_printf(&m, "%s. Send one of these names instead.", r.more_candidates ? ", and more" : "");
  refuse(o, m);
}

void unknown(const zone_resolution &r, const char *asked, tool_out *o) {
  buf_owner m;
  buf_printf(&m, "Unknown timezone '%s'.", asked);
  for (int i = 0; i < r.suggestion_count; ++i)
    buf_printf(&m, "%s%s", i == 0 ? " Did you mean " : i + 1 < r.suggestion_count ? ", " : " or ", r.suggestions[i]);
  if (r.suggestion_count) buf_puts(&m, "?");
  buf_printf(&m, " %s", kHowToName);
  refuse(o, m);
}

}  // namespace

int zone_ref_offset(const zone_ref &ref, int64_t t, int *is_dst, char *abbr, size_t abbr_size) {
  if (ref.zone) return tz_offset(ref.zone, t, is_dst, abbr, abbr_size);
  // A fixed offset never has summer time.
  if (is_dst) *is_dst = 0;
  if (abbr && abbr_size) {
    char text[16];
    time_offset_str(ref.fixed_offset, text, sizeof text);
    // "+05:30" becomes "+0530", as the tz database writes such a zone's abbreviation
    std::snprintf(abbr, abbr_size, "%.3s%.2s", text, text + 4);
  }
  return ref.fixed_offset;
}

bool people_zone_arg(yyjson_val *args, const tool_arg &arg, int64_t now, zone_ref *ref, tool_out *o) {
  // Every field is reset first, so a refused argument leaves no value from an earlier call in ref.
  ref->zone = nullptr;
  ref->fixed_offset = 0;
  ref->matched_by = nullptr;
  ref->name[0] = ref->asked[0] = '\0';
  yyjson_val *v = json_member(args, arg.name);
  if (!v || yyjson_is_null(v)) {
    // An absent or null argument takes the host's zone, with matched_by left null, so no
    // requested_timezone is reported.
    ref->zone = tz_find(tz_local_name());
    copy_cut(ref->name, tz_local_name());
    return true;
  }
  if (!yyjson_is_str(v)) {
    tool_err(o, "%s must be a string: a zone name. %s", arg.name, kHowToName);
    return false;
  }
  const std::string_view asked(yyjson_get_str(v), yyjson_get_len(v));
  // The text is copied before it is checked, so the ambiguous and unknown messages can echo it.
  copy_cut(ref->asked, asked);
  // The string's length counts bytes past an escaped NUL, so a NUL inside the name shows up here.
  if (asked.find('\0') != asked.npos) {
    tool_err(o, "Invalid %s: the name contains a NUL byte. %s", arg.name, kHowToName);
    return false;
  }
  // Spaces at either end of a name are ignored, so a name of spaces alone is empty too.
  if (asked.find_first_not_of(" \t") == asked.npos) {
    tool_err(o, "Invalid %s: the name is empty. %s", arg.name, kHowToName);
    return false;
  }
  const zone_resolution r = zone_resolve(asked);
  switch (r.kind) {
    case zone_name_kind::exact:
    case zone_name_kind::unique:
      ref->zone = r.zone;
      if (r.kind == zone_name_kind::exact)
        std::memcpy(ref->name, ref->asked, sizeof ref->name);  // the name as given, already cut
      else
        copy_cut(ref->name, r.zone_name);
      ref->matched_by = r.kind == zone_name_kind::unique ? r.matched_by : nullptr;
      return true;
    case zone_name_kind::fixed_offset:
      // zone stays null, which is how zone_ref_offset and zone_ref_reading tell a fixed offset
      // from a named zone.
      ref->fixed_offset = r.offset_seconds;
      fixed_name(ref->name, r.offset_seconds);
      ref->matched_by = "UTC offset";
      return true;
    case zone_name_kind::ambiguous:
      ambiguous(r, ref->asked, now, o);
      return false;
    case zone_name_kind::unknown:
      unknown(r, ref->asked, o);
      return false;
  }
  // Reached only for a kind value that none of the cases names.
  return false;
}

void zone_ref_reading(yyjson_mut_doc *doc, yyjson_mut_val *obj, const zone_ref &ref, int64_t t) {
  int dst = 0;
  char abbr[24] = "";
  const int off = zone_ref_offset(ref, t, &dst, abbr, sizeof abbr);
  time_reading_fill(doc, obj, ref.name, t, off, dst != 0, abbr);
  // Only names resolved other than exactly, that is unique matches and offsets, report what was
  // asked and how it was matched.
  if (ref.matched_by) {
    add_str(doc, obj, "requested_timezone", ref.asked);
    add_str(doc, obj, "matched_by", ref.matched_by);
  }
  if (!ref.zone) add_str(doc, obj, "note", "a fixed UTC offset: no summer time is applied");
  else if (t < TZ_EPOCH) add_str(doc, obj, "note", "before 2015: the zone's 2015 rules were used");
}
