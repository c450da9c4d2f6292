#!/usr/bin/env bash
# configure_test.sh -- configuring where SFML must be built from source.
#   offline         no copy of the source and its repository out of reach: one line that says what to do, and
#                   none of git's own errors
#   no-deprecated   from the offline copy: no deprecation warning of this CMake about our own files
#   archive-sfml3   the Linux archive from a copy of SFML 3: one line that says it is built on SFML 2.6
# Settings come from the environment (tests/configure/CMakeLists.txt). Exit 77 means skipped.
set -euo pipefail

part=${1:?usage: configure_test.sh offline|no-deprecated|archive-sfml3}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }

case "$part" in
  offline)
    # A repository that cannot be reached here or anywhere: a file URL to a folder that is not there; and no
    # offline copy, neither from the environment (CI points PELMORA_SFML_SOURCE at one) nor given.
    if env -u PELMORA_SFML_SOURCE "$CMAKE_COMMAND" -S "$SOURCE_DIR" -B "$tmp/build" -DPELMORA_SFML_FROM_SOURCE=ON \
      -DPELMORA_SFML_SOURCE= -DPELMORA_SFML_GIT_REPOSITORY="file://$tmp/nowhere/SFML.git" >"$tmp/out" 2>&1; then
      cat "$tmp/out"
      fail "configure went on without SFML's source"
    fi
    cat "$tmp/out"
    grep -q "SFML 2.6.2 must be built from source here, and file://$tmp/nowhere/SFML.git cannot be reached" \
      "$tmp/out" || fail "no line saying that SFML's source cannot be reached"
    grep -q "PELMORA_SFML_SOURCE" "$tmp/out" || fail "the error does not say how to point at a copy"
    ! grep -Eiq "git clone|fatal:|Cloning into|Failed to clone" "$tmp/out" || fail "git's own errors are shown"
    [ ! -e "$tmp/build/_deps/sfml-subbuild" ] || fail "a fetch started before the error"
    echo "offline: one line, no git traces"
    ;;
  no-deprecated)
    [ -n "${SFML_SOURCE_DIR:-}" ] || skip "this tree builds no SFML from source, so it has no unpacked copy to configure with (the trees that build it run this)"
    "$CMAKE_COMMAND" -S "$SOURCE_DIR" -B "$tmp/build" -DPELMORA_SFML_FROM_SOURCE=ON \
      -DFETCHCONTENT_SOURCE_DIR_SFML="$SFML_SOURCE_DIR" -Wdeprecated >"$tmp/out" 2>&1 ||
      { cat "$tmp/out"; fail "configure failed"; }
    cat "$tmp/out"
    # SFML's own files are SFML's; ours must be clean (CMP0169: FetchContent_Populate of a declared name).
    ! grep -Eq "CMP0169|(Deprecation|Warning).* at (CMakeLists.txt|cmake/)" "$tmp/out" ||
      fail "CMake warns of something deprecated in our files"
    echo "no-deprecated: $("$CMAKE_COMMAND" --version | head -n 1), no deprecation warning in our files"
    ;;
  archive-sfml3)
    # All that configure reads of a copy before building it: its CMakeLists.txt and the version in Config.hpp.
    copy="$tmp/SFML-3.0.2"
    mkdir -p "$copy/include/SFML"
    touch "$copy/CMakeLists.txt"
    printf '#define SFML_VERSION_%s      %s\n' MAJOR 3 MINOR 0 PATCH 2 >"$copy/include/SFML/Config.hpp"
    if env -u PELMORA_SFML_SOURCE "$CMAKE_COMMAND" -S "$SOURCE_DIR" -B "$tmp/build" -DPELMORA_LINUX_ARCHIVE=ON \
      -DPELMORA_SFML_SOURCE="$copy" >"$tmp/out" 2>&1; then
      cat "$tmp/out"
      fail "the Linux archive was configured on SFML 3"
    fi
    cat "$tmp/out"
    grep -q "The Windows zip and the Linux archives are built on SFML 2.6: $copy holds SFML 3.0.2" "$tmp/out" ||
      fail "no line saying that the archive is built on SFML 2.6"
    echo "archive-sfml3: refused in one line"
    ;;
  *) fail "unknown part $part" ;;
esac
