#!/usr/bin/env bash
# script_options.sh -- every script under scripts/ answers --help at once and refuses an unknown argument, and an
# option that takes a value given none.
#   --help               exit 0, a usage text naming the script, and nothing built or installed: cmake,
#                        apt-get and friends are shadowed by stand-ins that leave a mark if anything calls them
#   --no-such-option     exit 2 with one line on standard error, and likewise nothing run
#   --rate (no value)    the same, for each option its usage text shows with a value ("  --rate N  ...");
#                        and no refusal quotes an argument with a blank at either end, as if a value were there
# Usage: script_options.sh SOURCE_DIR
set -euo pipefail
source_dir=${1:?usage: script_options.sh SOURCE_DIR}
# Stretched where the scripts run emulated (cmake/Emulation.cmake).
limit=$((10 * ${TIME_SCALE:-1}))

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/bin"
for tool in cmake ctest cpack make apt-get apt dpkg-query dpkg Xvfb wine wineserver valgrind git g++ c++; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\nexit 1\n' "$tool" "$tmp/called" >"$tmp/bin/$tool"
  chmod +x "$tmp/bin/$tool"
done

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

checked=0
for script in "$source_dir"/scripts/*; do
  if [ ! -f "$script" ] || [ ! -x "$script" ]; then
    continue
  fi
  name=scripts/${script##*/}
  checked=$((checked + 1))
  for help in --help -h; do
    rm -f "$tmp/called"
    status=0
    PATH="$tmp/bin:$PATH" timeout "$limit" "$script" "$help" >"$tmp/out" 2>"$tmp/err" || status=$?
    [ "$status" -eq 0 ] || fail "$name $help: exit $status, not 0: $(head -3 "$tmp/err")"
    grep -q "^Usage: $name" "$tmp/out" || fail "$name $help: no line 'Usage: $name' on standard output"
    [ ! -s "$tmp/err" ] || fail "$name $help: wrote to standard error: $(head -3 "$tmp/err")"
    [ ! -e "$tmp/called" ] || fail "$name $help ran $(tr '\n' ';' <"$tmp/called")"
    cp "$tmp/out" "$tmp/usage"
  done
  refused=(--no-such-option)
  while read -r option; do
    refused+=("$option")
  done < <(sed -n 's/^ *\(--[a-z][a-z-]*\) [A-Z][A-Z]* .*/\1/p' "$tmp/usage")
  for argument in "${refused[@]}"; do
    rm -f "$tmp/called"
    status=0
    PATH="$tmp/bin:$PATH" timeout "$limit" "$script" "$argument" >"$tmp/out" 2>"$tmp/err" || status=$?
    [ "$status" -eq 2 ] || fail "$name $argument: exit $status, not 2"
    [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "$name $argument: $(wc -l <"$tmp/err") lines on standard error, not 1"
    ! grep -o "'[^']*'" "$tmp/err" | grep -e "^' " -e " '\$" >/dev/null ||
      fail "$name $argument: a quoted argument with a blank at its end: $(head -1 "$tmp/err")"
    [ ! -s "$tmp/out" ] || fail "$name $argument: wrote to standard output: $(head -3 "$tmp/out")"
    [ ! -e "$tmp/called" ] || fail "$name $argument ran $(tr '\n' ';' <"$tmp/called")"
  done
done

[ "$checked" -gt 0 ] || fail "no scripts under $source_dir/scripts"
echo "$checked scripts checked, $failures failures"
[ "$failures" -eq 0 ]
