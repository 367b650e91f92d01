# Sourced by the other scripts: what they share. Sourcing it sets here (the
# scripts folder), root (the checkout) and build (PLUGIN_TIME_BUILD_DIR, else
# build/ in the checkout), and reads the pins.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
build=${PLUGIN_TIME_BUILD_DIR:-$root/build}
source "$here/pins.sh"

# use_node_runtime: puts the Node.js that scripts/node-runtime.sh fetched (on
# a machine whose own is too old for the tests) first on PATH, when there is one.
# That Node.js is the official build, which trusts its own CA list only: it is
# told to trust the system's too, as the distribution's Node.js does, so a
# machine whose registry is reached through a proxy of its own CA still works.
use_node_runtime() {
  if [ -x "$build/node-runtime/bin/node" ]; then
    case ":$PATH:" in *":$build/node-runtime/bin:"*) ;; *) export PATH="$build/node-runtime/bin:$PATH" ;; esac
    if [ -z "${NODE_EXTRA_CA_CERTS:-}" ] && [ -r /etc/ssl/certs/ca-certificates.crt ]; then
      export NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt
    fi
  fi
}
use_node_runtime

# pinned_yyjson: fetches (or finds) the pinned yyjson source, verified, under
# the build folder's deps/, and prints its path.
pinned_yyjson() { "$here/fetch-debian.sh" "$YYJSON_FILE" "$YYJSON_SHA256" "$build/deps"; }

# install_missing PACKAGE...: installs those of Debian's packages that are not
# installed yet (as root, or through sudo); nothing when all are there.
install_missing() {
  local p missing=() sudo=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "setup: installing ${missing[*]}" >&2
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# release_of NAME: the tz release of a tzdata file name or package version
# (tzdata_2026f-0+deb12u1_all.deb, 2026f-1 and tzdata_2026c.orig.tar.gz give
# 2026f, 2026f and 2026c).
release_of() { local r=${1#tzdata_}; echo "${r%%[-.]*}"; }

# same_files A B: true when the two files are equal byte for byte; otherwise
# false, with their first differences on standard error.
same_files() { cmp -s "$1" "$2" && return; diff "$1" "$2" | head -20 >&2; return 1; }

# The project's version, as CMakeLists.txt states it.
project_version() { sed -n 's/^project(plugin_time VERSION \([0-9.]*\).*/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../CMakeLists.txt"; }

# start_web_host PORT: scripts/serve.sh on 127.0.0.1:PORT in the background
# (the caller's TZ, KD_TIME_NOW and the like are passed on), stopped when the
# calling script exits; returns once the host answers. The server's own exit
# status after the TERM is no verdict (and set -e would let it replace the
# caller's).
start_web_host() {
  "$here/serve.sh" --port "$1" >/dev/null 2>&1 &
  web_host_pid=$!
  trap 'kill $web_host_pid 2>/dev/null && wait $web_host_pid 2>/dev/null || true' EXIT
  local _
  for _ in $(seq 100); do curl -fs "http://127.0.0.1:$1/plugins" >/dev/null 2>&1 && return; sleep 0.1; done
}
