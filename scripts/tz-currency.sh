#!/usr/bin/env bash
# Says whether the zone tables hold the newest tz release Debian's archive
# offers: prints the embedded release, the newest source tarball the archive
# lists (and whether it serves it), and the newest binary tzdata package.
#
#   scripts/tz-currency.sh
#
# Exit status: 0 current, 1 a newer release is offered (the message names the
# command that updates), 2 currency unknown: the archive's lists could not all
# be fetched in this run (old lists are not trusted).
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$here/debian-archive.sh"

embedded=$TZ_RELEASE
echo "tz-currency: the tables hold tz release $embedded"

unknown() {
  echo "tz-currency: WARNING: Debian's archive could not be read; currency unknown"
  exit 2
}
# Only lists fetched in this run tell what the archive offers today.
ARCHIVE_REFRESH=1 ARCHIVE_COMPLETE=1 archive_init "$build/deps/.apt-tzdata" "${TZDATA_SUITES[@]}" 2>/dev/null || unknown

# Source tarballs, newest first; the first the archive actually serves counts.
listed=$(archive_tz_tarballs) || unknown
source_listed=$(release_of "$(echo "$listed" | awk 'NR==1')")
source_served=""
for tarball in $listed; do
  url=$(apt-get "${ARCHIVE_APT[@]}" -qq source --print-uris --tar-only "tzdata=$(archive_source_version tzdata "$tarball")" \
        2>/dev/null | awk -v f="$tarball" '$2==f {gsub(/'"'"'/, "", $1); print $1}')
  if [ -n "$url" ] && /usr/lib/apt/apt-helper download-file "$url" "$build/deps/.currency-probe" >/dev/null 2>&1; then
    source_served=$(release_of "$tarball"); break
  fi
done
rm -f "$build/deps/.currency-probe"
binary=$(archive_binary_versions tzdata | while read -r v; do echo "$(release_of "tzdata_$v") $v"; done |
         sort -r | awk 'NR==1') || unknown
[ -n "$listed" ] && [ -n "$binary" ] || unknown
binary_release=${binary%% *}

echo "tz-currency: newest source tarball listed: ${source_listed:-none}; served: ${source_served:-none}"
echo "tz-currency: newest binary package: tzdata ${binary#* } (release ${binary_release:-none})"
newest=$(printf '%s\n' "$source_served" "$binary_release" | sort -r | awk 'NR==1')
if [[ "$newest" > "$embedded" ]]; then
  echo "tz-currency: WARNING: the tables are behind: $newest is offered; update with scripts/regen-tables.sh $newest"
  exit 1
fi
echo "tz-currency: the tables are current"
