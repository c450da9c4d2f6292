#!/usr/bin/env bash
# systems_cache_test.sh -- scripts/systems keeps the systems it makes, and makes one anew when what it is made of
# has changed since: a toolchain kept from before the X server joined it once failed every windowed test of an
# arm64 run. Takes the source folder; makes nothing for real (the making itself is stood in for).
set -euo pipefail

source_dir=${1:?usage: systems_cache_test.sh SOURCE_DIR}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# shellcheck source=scripts/lib/systems.sh
source "$source_dir/scripts/lib/systems.sh"
systems_cache=$tmp/cache
export host_architecture=amd64

# The making stood in for: records what it was asked to make, and marks it made.
made=()
debootstrap_system() {
  local release=$1 architecture=$2 folder=$3
  shift 5
  made+=("$folder")
  mkdir -p "$folder"
  system_mark "$folder" "$release" "$architecture" "$@"
}
ensure_emulation() { :; }

# make_system SYSTEM: what it made, a folder a line, relative to the cache.
makes() {
  made=()
  make_system "$1" http://archive.invalid/debian >/dev/null
  [ ${#made[@]} -eq 0 ] || printf '%s\n' "${made[@]#"$systems_cache/"}"
}

[ "$(makes trixie)" = trixie/base ] || fail "an empty cache: the system is not made"
[ -z "$(makes trixie)" ] || fail "a current system is made again"
[ "$(makes trixie:arm64)" = "$(printf 'trixie-arm64/toolchain\ntrixie-arm64/base')" ] ||
  fail "another architecture: not made with its toolchain"
[ -z "$(makes trixie:arm64)" ] || fail "a current arm64 system and toolchain are made again"

# Kept by an older script: a marker with the date alone, or a recipe of other packages.
date -u +%FT%TZ >"$systems_cache/trixie-arm64/toolchain/.pelmora-system"
[ "$(makes trixie:arm64)" = trixie-arm64/toolchain ] || fail "a toolchain with a marker of old is kept"
sed -i 's/,xvfb,libgl1-mesa-dri$//' "$systems_cache/trixie-arm64/toolchain/.pelmora-system"
[ "$(makes trixie:arm64)" = trixie-arm64/toolchain ] || fail "a toolchain without the X server is kept"
sed -i 's/^recipe=trixie amd64/recipe=bookworm amd64/' "$systems_cache/trixie/base/.pelmora-system"
[ "$(makes trixie)" = trixie/base ] || fail "a system of another release is kept"

echo "PASS: systems made once, and anew when what they are made of changes"
