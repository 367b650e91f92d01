#!/bin/sh
# Hub stand-in for /plugins: plugin=time goes to plugin_time with the whole
# request (the page without an action, the API with one); any other or no
# plugin gets the discovery list, built from each plugin's --meta line.
case "&${QUERY_STRING:-}&" in
  *"&plugin=time&"*) exec "$PLUGIN_TIME_EXE" ;;
esac
printf 'Content-Type: application/json; charset=utf-8\r\nCache-Control: no-store\r\n\r\n'
printf '{"ok":true,"plugins":[%s]}\n' "$("$PLUGIN_TIME_EXE" --meta)"
