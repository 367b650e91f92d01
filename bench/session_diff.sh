#!/usr/bin/env bash
# Replays one long recorded MCP session through this build and another (the
# baseline of bench/baseline.sh) and compares every reply byte: every zone
# with each tool, conversions across the day, bad arguments and bad lines, at
# two fixed instants (one on a day of clock changes).
#   bench/session_diff.sh OURS BASELINE
set -euo pipefail
ours=$1 baseline=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
zones=$(QUERY_STRING=action=zones REQUEST_METHOD=GET "$ours" | tail -1 | sed 's/.*"zones":\[//; s/\]}$//; s/"//g' | tr , '\n')
{
  id=0
  call() { id=$((id + 1)); printf '{"jsonrpc":"2.0","id":%d,"method":"tools/call","params":{"name":"%s","arguments":%s}}\n' "$id" "$1" "$2"; }
  echo '{"jsonrpc":"2.0","id":0,"method":"initialize","params":{}}'
  echo '{"jsonrpc":"2.0","id":"list","method":"tools/list"}'
  n=0
  for z in $zones; do
    n=$((n + 1))
    call get_current_time "{\"timezone\":\"$z\"}"
    call get_time_ago "{\"timezone\":\"$z\",\"days_ago\":$((n % 400)),\"hours_ago\":$((n % 30)),\"minutes_ago\":\"$((n % 61))\"}"
    call convert_time "{\"time\":\"$(printf '%02d:%02d' $((n % 24)) $((n * 7 % 60)))\",\"source_timezone\":\"$z\",\"target_timezone\":\"America/New_York\"}"
    call convert_time "{\"time\":\"$(printf '%02d:%02d' $((n * 5 % 24)) $((n * 13 % 60)))\",\"source_timezone\":\"Europe/Berlin\",\"target_timezone\":\"$z\"}"
  done
  for h in $(seq 0 23); do
    for m in 00 30 59; do
      call convert_time "{\"time\":\"$(printf '%02d' "$h"):$m\",\"source_timezone\":\"America/New_York\",\"target_timezone\":\"Australia/Lord_Howe\"}"
    done
  done
  call get_current_time '{"timezone":"Mars/Base"}'
  call get_current_time '{"timezone":""}'
  call get_time_ago '{"days_ago":-1}'
  call get_time_ago '{"days_ago":"1\u0000x"}'
  call convert_time '{"time":"25:00"}'
  call nope '{}'
  echo 'not json'
  echo '{"jsonrpc":"2.0","id":1,"method":"ping\u0000x"}'
  echo '{"jsonrpc":"2.0","id":[1,{"a":"\u00e9\"\\"}],"method":"ping"}'
  printf '{"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"get_current_time","arguments":{"timezone":"%s\xc3\xa9"}}}\n' "$(printf 'A%.0s' $(seq 95))"
} > "$work/session"
lines=$(wc -l < "$work/session")
for now in 2026-12-12T12:00:00Z 2026-03-08T06:30:00Z; do
  TZ=UTC KD_TIME_NOW=$now "$ours" --mcp < "$work/session" > "$work/ours"
  TZ=UTC KD_TIME_NOW=$now "$baseline" --mcp < "$work/session" > "$work/baseline"
  if cmp -s "$work/ours" "$work/baseline"; then
    echo "session_diff: $lines requests at $now: $(wc -c < "$work/ours") reply bytes, identical"
  else
    echo "session_diff: $lines requests at $now: replies DIFFER"; diff "$work/baseline" "$work/ours" | head -5; exit 1
  fi
done
