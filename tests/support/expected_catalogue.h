// The whole tools/list array as clients receive it, written out once for the
// tests that check it byte for byte; local is the server's local zone.
#pragma once

#include <string>

// Builds the array by concatenation, so local appears verbatim in each zone parameter's
// description and as that parameter's schema default.
inline std::string expected_catalogue(const std::string &local) {
  // Closes a description string, adds the "default" member and closes the property object, so each
  // zone property ends with this text; local "UTC" gives when omitted.","default":"UTC"}.
  const std::string zone_default = "when omitted.\",\"default\":\"" + local + "\"}";
  // Begins at "IANA" so the source parameter can prefix "Source "; the target parameter is written
  // out separately because its examples differ.
  const std::string zone_help =
      "IANA timezone name (e.g., 'America/New_York', 'Europe/London'). Optional: defaults to the server's "
      "local timezone, '" + local + "', " + zone_default;
  // Ends each tool object: readOnlyHint at the tool's top level and again inside annotations, then
  // the tool's closing brace.
  const std::string hints = "\"readOnlyHint\":true,\"annotations\":{\"readOnlyHint\":true,\"openWorldHint\":false}}";
  // Each "}}," after a zone_help closes properties and then inputSchema; only convert_time has a
  // required list, naming time alone, and the four get_time_ago counts each carry minimum 0.
  return "[{\"name\":\"get_current_time\",\"description\":\"Get current time in a specific timezone\","
         "\"inputSchema\":{\"type\":\"object\",\"properties\":{"
         "\"timezone\":{\"type\":\"string\",\"description\":\"" + zone_help + "}}," + hints + ","
         "{\"name\":\"convert_time\",\"description\":\"Convert time between timezones\","
         "\"inputSchema\":{\"type\":\"object\",\"properties\":{"
         "\"source_timezone\":{\"type\":\"string\",\"description\":\"Source " + zone_help + ","
         "\"time\":{\"type\":\"string\",\"description\":\"Time to convert in 24-hour format (HH:MM)\"},"
         "\"target_timezone\":{\"type\":\"string\",\"description\":\"Target IANA timezone name (e.g., 'Asia/Tokyo', "
         "'America/Los_Angeles'). Optional: defaults to the server's local timezone, '" + local + "', " + zone_default +
         "},\"required\":[\"time\"]}," + hints + ","
         "{\"name\":\"get_time_ago\",\"description\":\"Get the time a given number of days, hours, minutes and "
         "seconds ago in a specific timezone\",\"inputSchema\":{\"type\":\"object\",\"properties\":{"
         "\"timezone\":{\"type\":\"string\",\"description\":\"" + zone_help + ","
         "\"days_ago\":{\"type\":\"integer\",\"description\":\"Whole days before now\",\"minimum\":0},"
         "\"hours_ago\":{\"type\":\"integer\",\"description\":\"Whole hours before now\",\"minimum\":0},"
         "\"minutes_ago\":{\"type\":\"integer\",\"description\":\"Whole minutes before now\",\"minimum\":0},"
         "\"seconds_ago\":{\"type\":\"integer\",\"description\":\"Whole seconds before now\",\"minimum\":0}}}," +
         hints + "]";
}
