#!/usr/bin/env bash
# Proves that the README's two commands work on a machine that has nothing
# but a minimal Debian 12: makes one with debootstrap in a temporary folder,
# copies a clean clone of this checkout (at HEAD or the commit given) into
# it, runs both commands there as root and prints how long each took. The Debian
# source is the one this machine's apt uses. Downloaded packages are kept in
# /var/cache/qv-check-fresh (or $QV_FRESH_CACHE) so a second run is quicker;
# nothing else is left behind. Slow (most of an hour on 2 cores), so not part
# of CI: run it whenever a dependency is added or changed.
#
#   sudo bash scripts/check-fresh.sh [commit]    (default: HEAD)
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$(pwd)
cache=${QV_FRESH_CACHE:-/var/cache/qv-check-fresh}
commands=("bash scripts/run-demo.sh" "bash scripts/run-tests.sh")

say() { echo "check-fresh: $*"; }
die() { say "$*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || die "run as root (debootstrap, mount and chroot need it)"
command -v debootstrap >/dev/null || die "needs debootstrap (apt-get install debootstrap)"
commit=$(git -C "$checkout" rev-parse --verify --quiet "${1:-HEAD}^{commit}") ||
  die "no commit '${1:-HEAD}' in $checkout"
git -C "$checkout" diff --quiet HEAD ||
  say "uncommitted changes are not checked, only commit ${commit:0:12}"

# "URI suite component" for every Debian 12 index this machine's apt reads.
sources=$(apt-cache policy | awk '
  $NF == "Packages" && $2 ~ /^[a-z+]+:/ { uri = $2; split($3, part, "/"); next }
  uri != "" && $1 == "release" {
    if ($0 ~ /o=Debian,/ && $0 ~ /n=bookworm/) print uri, part[1], part[2]
    uri = ""
  }' | sort -u)
mirror=$(awk '$2 == "bookworm" { print $1; exit }' <<<"$sources")
[ -n "$mirror" ] || die "this machine's apt has no Debian 12 (bookworm) source"
eval "$(apt-config shell http_proxy Acquire::http::Proxy https_proxy Acquire::https::Proxy \
  valid_until Acquire::Check-Valid-Until check_date Acquire::Check-Date)"
export http_proxy https_proxy
include=""
grep -q '^https:' <<<"$sources" && include="--include=ca-certificates"

work=$(realpath "$(mktemp -d "${TMPDIR:-/var/tmp}/qv-check-fresh.XXXXXX")")
root=$work/root

mounted_in_root() { findmnt -rn -o TARGET | awk -v r="$root/" 'index($0, r) == 1' | sort -r; }

# Long steps run in the background so a signal reaches the traps at once.
child=""
in_background() {
  local rc=0
  "$@" &
  child=$!
  wait "$child" || rc=$?
  child=""
  return "$rc"
}

cleanup() {
  set +e
  if [ -n "$child" ]; then
    kill "$child" 2>/dev/null
    wait "$child" 2>/dev/null
  fi
  # Anything the commands left running inside the root would hold it busy.
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && kill -9 "${p#/proc/}" 2>/dev/null
  done
  sleep 1
  # Deepest first: ours, and any debootstrap left behind if it failed.
  mounted_in_root | while read -r m; do umount "$m" 2>/dev/null || umount -l "$m"; done
  if [ -n "$(mounted_in_root)" ]; then
    say "something is still mounted under $root; left $work there" >&2
  else
    rm -rf --one-file-system "$work"
  fi
}
trap cleanup EXIT
trap 'say interrupted; exit 130' INT
trap 'say stopped; exit 143' TERM

mount_in_root() { # <folder inside the root> <mount arguments...>
  mkdir -p "$root$1"
  mount "${@:2}" "$root$1"
}

say "minimal Debian 12 from $mirror into $root"
mkdir -p "$cache/debootstrap" "$cache/apt"
start=$SECONDS
in_background debootstrap --variant=minbase --cache-dir="$cache/debootstrap" $include \
  bookworm "$root" "$mirror"
say "debootstrap took $((SECONDS - start))s"

while read -r uri suite component; do
  echo "deb $uri $suite $component"
done <<<"$sources" >"$root/etc/apt/sources.list"
{
  [ -n "${http_proxy:-}" ] && echo "Acquire::http::Proxy \"$http_proxy\";"
  [ -n "${https_proxy:-}" ] && echo "Acquire::https::Proxy \"$https_proxy\";"
  [ -n "${valid_until:-}" ] && echo "Acquire::Check-Valid-Until \"$valid_until\";"
  [ -n "${check_date:-}" ] && echo "Acquire::Check-Date \"$check_date\";"
} >"$root/etc/apt/apt.conf.d/00this-machine" || true

git clone -q "$checkout" "$root/root/qv"
git -C "$root/root/qv" checkout -q --detach "$commit"

mount_in_root /proc -t proc proc
# A slave copy, so unmounting it never reaches the machine's own /dev.
mount_in_root /dev --rbind /dev
mount --make-rslave "$root/dev"
mount_in_root /tmp -t tmpfs -o mode=1777 tmpfs
mount_in_root /var/cache/apt/archives --bind "$cache/apt"

results=()
failed=0
for cmd in "${commands[@]}"; do
  say "running: $cmd"
  start=$SECONDS
  status=ok
  in_background chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd /root/qv && $cmd" || { status="FAILED ($?)"; failed=1; }
  took=$((SECONDS - start))
  results+=("$(printf '%-26s %-11s %dm%02ds' "$cmd" "$status" $((took / 60)) $((took % 60)))")
  say "${results[-1]}"
done

say "on $(nproc) cores, in a fresh Debian 12 root, one after the other:"
printf '  %s\n' "${results[@]}"
exit "$failed"
