# Sourced: a private apt configuration for reading Debian's archive. Its own
# sources, lists and cache live under one folder; the machine's apt setup is
# never changed.
#
#   archive_init DIR SUITE...   sets ARCHIVE_APT (options for apt-get and
#                               apt-cache) and refreshes the package lists when
#                               they are missing, older than an hour, or
#                               ARCHIVE_REFRESH=1; fails when apt fails, and
#                               with ARCHIVE_COMPLETE=1 also when any single
#                               list could not be fetched
#
# Suites ending in -security are read from the security archive. Both binary
# and source indexes are read.

archive_uris() {
  # The archive URIs of the machine's own Debian sources (deb822 or one-line form).
  local uri sec
  uri=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\/debian\)\/\{0,1\}[[:space:]]*$/\1/p' \
          /etc/apt/sources.list.d/*.sources 2>/dev/null | awk "NR==1")
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1=="deb" && $2 ~ /\/debian\/?$/ {sub(/\/$/, "", $2); print $2; exit}' /etc/apt/sources.list)
  fi
  sec=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\/debian-security\)\/\{0,1\}[[:space:]]*$/\1/p' \
          /etc/apt/sources.list.d/*.sources 2>/dev/null | awk "NR==1")
  [ -n "$sec" ] || sec=${uri:+$uri-security}
  [ -n "$uri" ] || { echo "debian-archive: no Debian archive URI in the machine's apt sources" >&2; return 1; }
  echo "$uri $sec"
}

archive_init() {
  local dir=$1; shift
  local uris uri sec s main=() security=()
  uris=$(archive_uris) || return 1
  read -r uri sec <<<"$uris"
  for s in "$@"; do
    case $s in *-security) security+=("$s") ;; *) main+=("$s") ;; esac
  done
  mkdir -p "$dir/sources.list.d" "$dir/lists/partial" "$dir/cache/archives/partial"
  local sources
  sources=$(
    block() { printf 'Types: deb deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n' "$1" "$2"; }
    [ ${#main[@]} -eq 0 ] || block "$uri" "${main[*]}"
    [ ${#security[@]} -eq 0 ] || block "$sec" "${security[*]}")
  local file=$dir/sources.list.d/plugin-time.sources
  local stale=${ARCHIVE_REFRESH:-0}
  if [ ! -f "$file" ] || [ "$(cat "$file")" != "$sources" ]; then
    printf '%s\n' "$sources" > "$file"
    stale=1
  fi
  [ -n "$(find "$dir/updated" -mmin -60 2>/dev/null)" ] || stale=1
  ARCHIVE_APT=(-o "Dir::Etc::SourceList=/dev/null"
               -o "Dir::Etc::SourceParts=$dir/sources.list.d"
               -o "Dir::State::Lists=$dir/lists"
               -o "Dir::State::status=/dev/null"
               -o "Dir::Cache=$dir/cache"
               -o "APT::Sandbox::User=root"
               -o "Debug::NoLocking=1")
  if [ "$stale" = 1 ]; then
    archive_refresh "$dir" || return 1
    touch "$dir/updated"
  fi
}

# Refreshes the lists. apt only warns about an index it could not fetch and
# goes on with the old one (or none): where that matters (ARCHIVE_COMPLETE=1)
# its output is read as well as its status, and any such index fails the run.
archive_refresh() {
  local log=$1/update.log strict=()
  rm -f "$1/updated"
  [ "${ARCHIVE_COMPLETE:-0}" = 1 ] && strict=(--error-on=any)
  if ! apt-get "${ARCHIVE_APT[@]}" -q "${strict[@]}" update > "$log" 2>&1 ||
     { [ "${ARCHIVE_COMPLETE:-0}" = 1 ] && grep -Eq '^(E:|Err:)|Failed to fetch|failed to download' "$log"; }; then
    grep -E '^(E:|W:|Err:)' "$log" | head -5 >&2
    return 1
  fi
}

# The versions of a binary package in the archive's lists, one a line, sorted.
archive_binary_versions() {
  apt-cache "${ARCHIVE_APT[@]}" madison "$1" | awk -F'|' '$3 ~ /Packages/ {gsub(/ /, "", $2); print $2}' | sort -u
}

# The upstream tarballs the tzdata source package lists, newest first.
archive_tz_tarballs() {
  apt-cache "${ARCHIVE_APT[@]}" showsrc tzdata | awk '$NF ~ /^tzdata_.*\.orig\.tar\.gz$/ {print $NF}' | sort -ru
}

# The version of source package PACKAGE whose file list names FILE; empty
# when none does.
archive_source_version() {
  apt-cache "${ARCHIVE_APT[@]}" showsrc "$1" 2>/dev/null | awk -v f="$2" '
    /^Version:/ {v=$2}
    $NF==f && v!="" && !found {print v; found=1}'
}
