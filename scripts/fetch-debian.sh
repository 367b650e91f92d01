#!/usr/bin/env bash
# Fetch one file of Debian's archive, verify its sha256, and print its path.
#
#   scripts/fetch-debian.sh FILE SHA256 OUTDIR [SUITE...]
#
# FILE is an upstream source tarball (PACKAGE_VERSION.orig.tar.*, fetched from
# the source package whose file list names it) or a binary package
# (PACKAGE_VERSION_ARCH.deb). A cache folder named by PLUGIN_TIME_DEPS_CACHE is
# tried first; otherwise apt fetches it through the private configuration of
# debian-archive.sh for the SUITEs (default trixie). SHA256 "-" accepts the
# hash apt verified against the signed archive index (for a file not yet
# pinned).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/debian-archive.sh"

file=$1 sha=$2 outdir=$3
shift 3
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

# One apt folder per set of suites, so that each keeps its lists.
key=$(echo "${suites[*]}" | cksum | cut -d' ' -f1)
archive_init "$outdir/.apt-$key" "${suites[@]}" ||
  { echo "fetch-debian: $file is not at hand with sha256 $sha, and Debian's archive could not be read" >&2; exit 1; }
pkg=${file%%_*}
case $file in
  *.deb)
    version=${file#*_}; version=${version%_*}
    (cd "$outdir" && apt-get "${ARCHIVE_APT[@]}" -qq download "$pkg=$version" >&2) || true ;;
  *)
    version=$(archive_source_version "$pkg" "$file")
    if [ -z "$version" ]; then
      echo "fetch-debian: no $pkg source in ${suites[*]} carries $file;" \
           "point PLUGIN_TIME_DEPS_CACHE at a folder that holds it" >&2
      exit 1
    fi
    (cd "$outdir" && apt-get "${ARCHIVE_APT[@]}" -qq source --download-only --tar-only "$pkg=$version" >&2) || true ;;
esac

if ! verify "$out"; then
  echo "fetch-debian: $file could not be fetched, or its sha256 is not $sha" >&2
  exit 1
fi
echo "$out"
