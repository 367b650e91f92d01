#!/usr/bin/env bash
# Fetch one upstream tarball of a Debian source package, verify its sha256,
# and print its path.
#
#   scripts/fetch-debian-source.sh PACKAGE FILE SHA256 OUTDIR [SUITE...]
#
# A cache folder named by PLUGIN_TIME_DEPS_CACHE is tried first. Otherwise the
# file comes through apt with a private configuration: a deb-src sources file
# of its own for the SUITEs (default trixie) that reuses the archive URI of the
# machine's own Debian sources, with its own lists and cache folders. The
# machine's apt setup is never changed. The source version whose files include
# FILE is the one fetched. SHA256 "-" accepts the hash apt verified against the
# signed archive index (used when pinning a new release).
set -euo pipefail

pkg=$1 file=$2 sha=$3 outdir=$4
shift 4
suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(trixie)
mkdir -p "$outdir"
out="$outdir/$file"

verify() { [ -f "$1" ] && { [ "$sha" = - ] || echo "$sha  $1" | sha256sum --check --status; }; }

if verify "$out"; then echo "$out"; exit 0; fi

if [ -n "${PLUGIN_TIME_DEPS_CACHE:-}" ] && verify "$PLUGIN_TIME_DEPS_CACHE/$file"; then
  cp "$PLUGIN_TIME_DEPS_CACHE/$file" "$out"
  echo "$out"; exit 0
fi

# The archive URI of the machine's own Debian sources (deb822 or one-line form).
uri=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\/debian\)[[:space:]]*$/\1/p' \
        /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
  uri=$(awk '$1=="deb" && $2 ~ /\/debian\/?$/ {print $2; exit}' /etc/apt/sources.list)
fi
[ -n "$uri" ] || { echo "fetch-debian-source: no Debian archive URI in the machine's apt sources" >&2; exit 1; }

apt_dir="$outdir/.apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
cat > "$apt_dir/sources.list.d/plugin-time-src.sources" <<SRC
Types: deb-src
URIs: $uri
Suites: ${suites[*]}
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
apt_opts=(-o "Dir::Etc::SourceList=/dev/null"
          -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists"
          -o "Dir::Cache=$apt_dir/cache"
          -o "APT::Sandbox::User=root"
          -o "Debug::NoLocking=1")
apt-get "${apt_opts[@]}" -qq update >&2
# The version whose file list names FILE.
version=$(apt-cache "${apt_opts[@]}" showsrc "$pkg" 2>/dev/null | awk -v f="$file" '
  /^Version:/ {v=$2}
  $NF==f && v!="" {print v; exit}')
if [ -z "$version" ]; then
  echo "fetch-debian-source: no $pkg source in ${suites[*]} carries $file;" \
       "point PLUGIN_TIME_DEPS_CACHE at a folder that holds it" >&2
  exit 1
fi
(cd "$outdir" && apt-get "${apt_opts[@]}" -qq source --download-only --tar-only "$pkg=$version" >&2)

if ! verify "$out"; then
  echo "fetch-debian-source: $file is missing or its sha256 is not $sha" >&2
  exit 1
fi
echo "$out"
