-- wrk script: every request is the same, and every reply is checked. The
-- request comes from the environment: LOAD_METHOD, LOAD_BODY, LOAD_HEADERS
-- ("Name: value" lines) and LOAD_EXPECT, a text every whole reply holds.
-- A reply that is not 200 or lacks the text counts as failed or malformed.
local threads = {}

function setup(thread)
  table.insert(threads, thread)
end

function init(args)
  wrk.method = os.getenv("LOAD_METHOD") or "GET"
  wrk.body = os.getenv("LOAD_BODY")
  for line in (os.getenv("LOAD_HEADERS") or ""):gmatch("[^\n]+") do
    local name, value = line:match("^([^:]+):%s*(.*)$")
    wrk.headers[name] = value
  end
  expect = os.getenv("LOAD_EXPECT")
  whole, bad = 0, 0
end

function response(status, headers, body)
  if status == 200 and body:find(expect, 1, true) then
    whole = whole + 1
  else
    bad = bad + 1
  end
end

function done(summary, latency, requests)
  local w, b = 0, 0
  for _, t in ipairs(threads) do
    w = w + t:get("whole")
    b = b + t:get("bad")
  end
  local e = summary.errors
  io.write(string.format("requests %d in %.2f s: %.0f/s; whole replies %d, failed or malformed %d, socket errors %d\n",
    summary.requests, summary.duration / 1e6, summary.requests / (summary.duration / 1e6), w, b,
    e.connect + e.read + e.write + e.status + e.timeout))
end
