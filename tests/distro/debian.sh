#!/usr/bin/env bash
# The README's commands on a fresh Debian, in the full check. A minimal root
# of the release is made with debootstrap under build/distro/ (and reused by
# later runs), the checkout's committed state is cloned into it, and there
# the steps of that release run in turn, each reported with its time:
#   12 (bookworm): the Quick start's two commands as the cloned README writes
#                  them: the first serving the page, then the test command;
#   13 (trixie): the test command, scripts/package.sh and
#                scripts/regen-tables.sh --check of the pinned release.
# The host's apt proxy settings and CA certificates are carried in; the
# pinned files already verified here are handed over as a cache (each is
# verified again inside). Only proc, sys, dev, dev/pts and dev/shm are
# mounted, and all of them are unmounted again, also on failure.
#   tests/distro/debian.sh 12|13 [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"  # sets root and the pins
source "$root/scripts/debian-archive.sh"
release=${1:?usage: tests/distro/debian.sh 12|13 [BUILD_DIR]}
case "$release" in
  12) codename=bookworm ;;
  13) codename=trixie ;;
  *) echo "debian: no release $release" >&2; exit 2 ;;
esac
build=$(cd "${2:-$build}" && pwd)
install_missing debootstrap git
name=debian$release
target=$build/distro/$name

if [ ! -f "$target/.complete" ]; then
  read -r mirror _ <<<"$(archive_uris)"
  rm -rf "$target"
  mkdir -p "$(dirname "$target")"
  started=$(date +%s)
  debootstrap --variant=minbase --include=ca-certificates,git,curl "$codename" "$target" "$mirror" > "$target.log" 2>&1 ||
    { tail -20 "$target.log"; exit 1; }
  echo "$name: made a $codename root in $(( $(date +%s) - started )) s"
  touch "$target/.complete"
fi

# What the host's apt and TLS need to reach the registries: its proxy, and
# where its mirror serves Release files past their dates, the settings that
# accept them.
for f in /etc/apt/apt.conf /etc/apt/apt.conf.d/*; do
  [ -f "$f" ] && grep -qiE 'proxy|Check-Valid-Until|Check-Date' "$f" && cp "$f" "$target/etc/apt/apt.conf.d/$(basename "$f")"
done
if compgen -G "/usr/local/share/ca-certificates/*" >/dev/null; then
  cp -r /usr/local/share/ca-certificates/. "$target/usr/local/share/ca-certificates/"
  chroot "$target" update-ca-certificates > "$target/ca-certificates.log" 2>&1
fi
cp /etc/resolv.conf "$target/etc/resolv.conf"

mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" || umount -l "${mounted[i]}"; done
}
trap unmount_all EXIT
mount_in() {  # WHERE MOUNT-ARGUMENTS...
  local where=$target$1; shift
  mkdir -p "$where"
  mount "$@" "$where"
  mounted+=("$where")
}
mount_in /proc -t proc proc
mount_in /sys -t sysfs sysfs
mount_in /dev --bind /dev
mount_in /dev/pts -t devpts devpts -o newinstance,ptmxmode=0666
mount_in /dev/shm -t tmpfs tmpfs -o mode=1777

# The checkout as committed, and the pinned files as a cache.
rm -rf "$target/work"
mkdir -p "$target/work/deps"
git clone -q "$root" "$target/work/plugin_time"
for f in "$build"/deps/"$YYJSON_FILE" "$build"/tzdata/"$TZ_RELEASE"/fetched/* "${PLUGIN_TIME_DEPS_CACHE:-/nonexistent}"/*; do
  [ -f "$f" ] && cp "$f" "$target/work/deps/"
done

# The Quick start's two commands, read from the cloned README: the first sh
# block under its heading, each line without its comment. They must be the
# setup-and-serve command and the test command, in that order.
quick_start=$(awk '/^## Quick start/ {on = 1; next} on && /^## / {exit}
                   on && /^```sh/ {block = 1; next} block && /^```/ {exit} block' "$target/work/plugin_time/README.md" |
              sed 's/[[:space:]]*#.*$//; /^[[:space:]]*$/d')
mapfile -t quick <<<"$quick_start"
if [ "${#quick[@]}" != 2 ] || [ "${quick[0]%% *}" != scripts/run.sh ] || [ "${quick[1]%% *}" != scripts/test.sh ]; then
  echo "$name: FAIL the README's Quick start is not the two commands scripts/run.sh and scripts/test.sh:"
  printf '  %s\n' "${quick[@]}"
  exit 1
fi
run_command=${quick[0]} test_command=${quick[1]}

status=0
step() {  # LABEL COMMAND
  local started=$(date +%s) code=0
  chroot "$target" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb CI=true \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin PLUGIN_TIME_DEPS_CACHE=/work/deps \
    bash -c "cd /work/plugin_time && $2" > "$target/work/$1.log" 2>&1 || code=$?
  local took=$(( $(date +%s) - started ))
  if [ $code = 0 ]; then
    echo "$name: ok $1 in ${took} s"
  else
    echo "$name: FAIL $1 (exit $code) in ${took} s; the end of its output:"
    tail -40 "$target/work/$1.log"
    status=1
  fi
}
# The main job as a new user starts it: the README's scripts/run.sh sets up,
# builds and serves (on a port of its own here, through PORT, which serve.sh
# reads); the step passes once the page is served, and stops the server.
serve_page='port=$((18000 + $$ % 1000)); PORT=$port RUN_COMMAND > /work/serve.log 2>&1 & server=$!
  for _ in $(seq 900); do
    curl -fsS "http://127.0.0.1:$port/plugin_time" 2>/dev/null | grep -q "<h1 class=\"embed-hide\">World time</h1>" && { kill $server; exit 0; }
    kill -0 $server 2>/dev/null || break; sleep 1
  done
  kill $server 2>/dev/null; tail -20 /work/serve.log; exit 1'
serve_page=${serve_page//RUN_COMMAND/$run_command}
if [ "$release" = 12 ]; then
  step run "$serve_page"
  step test "$test_command"
else
  step test "$test_command"
  step package "scripts/package.sh"
  step regen-check "scripts/regen-tables.sh --check $TZ_RELEASE"
fi
exit $status
