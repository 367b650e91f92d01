# Sourced by the other scripts: what they share. Sourcing it sets here (the
# scripts folder), root (the checkout) and build (PLUGIN_TIME_BUILD_DIR, else
# build/ in the checkout), and reads the pins.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
build=${PLUGIN_TIME_BUILD_DIR:-$root/build}
source "$here/pins.sh"

# use_node_runtime: puts the Node.js that scripts/node-runtime.sh fetched (on
# a machine whose own is too old for the tests) first on PATH, when there is one.
use_node_runtime() {
  if [ -x "$build/node-runtime/bin/node" ]; then
    case ":$PATH:" in *":$build/node-runtime/bin:"*) ;; *) export PATH="$build/node-runtime/bin:$PATH" ;; esac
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
