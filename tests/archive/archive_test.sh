#!/usr/bin/env bash
# archive_test.sh -- the Linux archive, checked as a player would get it, one part per run:
#   build      cpack makes pelmora-<version>-linux-<processor>.tar.gz
#   contents   one folder of that name: the launchers, the programs, the font and its licence, LICENSE, README.txt
#   libraries  the programs are for this processor and need only the listed libraries, no versioned C library
#              symbol newer than the oldest C library promised, no C++ runtime and no search path of this machine
#   launcher   without a display each launcher says why in one line and exits 1, called from anywhere
# Settings come from the environment (tests/archive/CMakeLists.txt). Exit 77 means skipped.
set -euo pipefail

part=${1:?usage: archive_test.sh build|contents|libraries|launcher}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=tests/support/checks.sh
source "$(dirname "$0")/../support/checks.sh"

folder=$(basename "$ARCHIVE" .tar.gz)

unpack() {
  [ -f "$ARCHIVE" ] || fail "no $ARCHIVE"
  tar -xzf "$ARCHIVE" -C "$tmp" || fail "cannot unpack $ARCHIVE"
}

build() {
  cpack_makes "$ARCHIVE"
  echo "built $(basename "$ARCHIVE")"
}

contents() {
  unpack
  local listed expected file
  listed=$(cd "$tmp" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
  expected="$folder"
  for file in FONT-LICENSE.txt LICENSE README.txt arial.ttf demo game pelmora pelmora-demo; do
    expected="$expected $folder/$file"
  done
  [ "$listed" = "$expected " ] || fail "the archive holds: $listed; expected: $expected"
  for file in demo game pelmora pelmora-demo; do
    [ -x "$tmp/$folder/$file" ] || fail "$file is not executable"
  done
  cmp -s "$tmp/$folder/arial.ttf" "$STAGED_FONT" || fail "arial.ttf is not the font the build staged"
  grep -q "SIL Open Font License" "$tmp/$folder/FONT-LICENSE.txt" || fail "FONT-LICENSE.txt holds no SIL Open Font License"
  local library
  for library in $LIBRARIES; do
    grep -qw "$library" "$tmp/$folder/README.txt" || fail "README.txt does not list $library"
  done
  echo "$(basename "$ARCHIVE"): $listed"
}

# The version a symbol version name stands for as a sortable number: GLIBC_2.31 -> 2031.
version_number() {
  local major minor
  IFS=. read -r major minor _ <<<"${1#GLIBC_}"
  echo $((major * 1000 + ${minor:-0}))
}

libraries() {
  unpack
  [ -n "$OBJDUMP" ] || fail "no objdump for $PROCESSOR programs"
  local program headers needed library versions version newest allowed=" $LIBRARIES " machine allowed_limit
  allowed_limit=$(version_number "GLIBC_$GLIBC")
  case $PROCESSOR in
    x86_64) machine=x86-64 ;;
    aarch64) machine=aarch64 ;;
    *) machine=$PROCESSOR ;;
  esac
  for program in game demo; do
    headers=$("$OBJDUMP" -p -f "$tmp/$folder/$program") || fail "objdump cannot read $program"
    grep -q "file format elf.*$machine" <<<"$headers" ||
      fail "$program is not a $PROCESSOR program: $(grep 'file format' <<<"$headers")"
    needed=$(awk '$1 == "NEEDED" {print $2}' <<<"$headers" | LC_ALL=C sort)
    [ -n "$needed" ] || fail "$program needs no library at all: not the program we built?"
    for library in $needed; do
      [[ $allowed == *" $library "* ]] || fail "$program needs $library, which is not among the libraries promised: $LIBRARIES"
    done
    ! grep -Eq '^ *(RPATH|RUNPATH) ' <<<"$headers" ||
      fail "$program searches $(awk '$1 == "RPATH" || $1 == "RUNPATH" {print $2}' <<<"$headers") for libraries"
    versions=$("$OBJDUMP" -T "$tmp/$folder/$program" | grep -o 'GLIBC_[0-9][0-9.]*' | LC_ALL=C sort -u)
    newest=""
    for version in $versions; do
      [ "$(version_number "$version")" -le "$allowed_limit" ] ||
        fail "$program needs $version of the C library, newer than the $GLIBC it promises: $("$OBJDUMP" -T "$tmp/$folder/$program" | grep "$version" | head -3)"
      if [ -z "$newest" ] || [ "$(version_number "$version")" -gt "$(version_number "$newest")" ]; then
        newest=$version
      fi
    done
    ! "$OBJDUMP" -T "$tmp/$folder/$program" | grep -Eq 'GLIBCXX_|CXXABI_' ||
      fail "$program needs the system's C++ runtime"
    echo "$program: $(tr '\n' ' ' <<<"$needed"); C library symbols up to $newest"
  done
}

launcher() {
  unpack
  local name elsewhere=$tmp/elsewhere
  mkdir "$elsewhere" "$tmp/bin"
  for name in pelmora pelmora-demo; do
    # Called through a link in another folder, as from ~/bin.
    ln -s "$tmp/$folder/$name" "$tmp/bin/$name"
    without_display "$name" "$tmp/bin/$name" "$elsewhere"
  done
  echo "without a display both launchers say why and exit 1"
}

case $part in
  build | contents | libraries | launcher) "$part" ;;
  *) fail "unknown part $part" ;;
esac
