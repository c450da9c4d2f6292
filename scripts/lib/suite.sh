# suite.sh -- the legs of scripts/test: a build tree configured and built, the whole suite run in it, and one
# summary line per leg. Sourced after common.sh, not run.
# shellcheck shell=bash

suite_summary=$(mktemp)
suite_jobs=${suite_jobs:-$(nproc)}

# build_tree DIR PRESET CMAKE_ARGS...: configures DIR from the preset with the tests on and builds it.
# Records how long it took for print_summary.
build_tree() {
  local dir=$1 preset=$2 start=$SECONDS
  shift 2
  configure_tree "$dir" "$preset" -DPELMORA_TESTS=ON "$@" || { echo "$dir: configure FAILED" >>"$suite_summary"; return 1; }
  cmake --build "$dir" -j"$suite_jobs" || { echo "$dir: build FAILED" >>"$suite_summary"; return 1; }
  echo "$dir: configured and built on $(tree_sfml "$dir") in $((SECONDS - start)) s" >>"$suite_summary"
}

# The SFML a configured tree links, as its configure step described it ("SFML 2.5.1 (system)").
tree_sfml() {
  tree_value "$1" PELMORA_SFML_DESCRIPTION
}

# run_suite NAME DIR CTEST_ARGS...: runs the whole suite in DIR with the environment the caller set, and records
# "NAME: N tests on <SFML>: P passed, F failed, S skipped (T s)" and each skipped test with its reason for
# print_summary. Fails if any test failed. suite_sfml, if set, names what the programs under test link instead
# of DIR's SFML (the Windows programs, played by the Linux build's tests).
run_suite() {
  local name=$1 dir=$2 log total failed skipped status=0 start=$SECONDS sfml
  shift 2
  sfml=${suite_sfml:-$(tree_sfml "$dir")}
  log="$dir/suite.log"
  echo "== $name on $sfml"
  # ctest's own status, whether or not the caller has pipefail (a system's archive tests run without it).
  (cd "$dir" && ctest --output-on-failure "$@") 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  total=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$log")
  failed=$(sed -n 's/.*, \([0-9]*\) tests failed out of .*/\1/p' "$log")
  skipped=$(grep -c '\*\*\*Skipped' "$log" || true)
  if [ -z "$total" ]; then
    echo "$name: no tests ran on $sfml" >>"$suite_summary"
    return 1
  fi
  [ "${failed:-1}" -eq 0 ] || status=1
  {
    echo "$name: $total tests on $sfml: $((total - failed - skipped)) passed, $failed failed," \
      "$skipped skipped ($((SECONDS - start)) s)"
    skip_reasons "$dir"
    # ctest lists them as "   12 - Suite.Name (Failed)".
    sed -n '/^The following tests FAILED:/,/^Errors while running/s/^[[:space:]]*[0-9]* - \(.*\)/  failed \1/p' "$log"
  } >>"$suite_summary"
  return "$status"
}

# Each skipped test of the last run in DIR with the line of its output that gives the reason: a GoogleTest
# skip's message, or a script's "SKIP: ..." line.
skip_reasons() {
  local dir=$1 numbers
  numbers=$(sed -n 's/.*Test  *#\([0-9]*\): .*\*\*\*Skipped.*/\1/p' "$dir/suite.log" | tr '\n' ' ')
  [ -n "$numbers" ] || return 0
  awk -v numbers="$numbers" '
    BEGIN { n = split(numbers, list, " "); for (i = 1; i <= n; i++) skipped[list[i]] = 1 }
    /^[0-9]+\/[0-9]+ Test: / {
      split($1, part, "/"); number = part[1]
      sub(/^[0-9]+\/[0-9]+ Test: /, ""); test = $0; reason = ""; after = 0
      next
    }
    /^<end of output>/ {
      if (number in skipped) print "  skipped " test ": " (reason == "" ? "(no reason given)" : reason)
      number = ""
      next
    }
    after && reason == "" && NF { reason = $0 }
    /: Skipped$/ { after = 1 }
    /^SKIP: / && reason == "" { reason = substr($0, 7) }
  ' "$dir/Testing/Temporary/LastTest.log"
}

# run_desktop_suites DIR CTEST_ARGS...: the end-to-end tests in DIR once under each desktop a player may have
# (see PELMORA_DESKTOP in tests/xdriver/Desktop.h), one summary line each.
run_desktop_suites() {
  local dir=$1 desktop status=0
  shift
  for desktop in openbox weston mutter kwin; do
    # weston's tests give its Xwayland a private /tmp/.X11-unix in a mount namespace of their own, which needs the
    # root to be a mount point; in a plain chroot it is not, and the mount would reach the host's namespace.
    if [ "$desktop" = weston ] && command -v mountpoint >/dev/null && ! mountpoint -q /; then
      echo "End-to-end under weston left out: this system's root is not a mount point (a plain chroot), where the" \
        "tests cannot give weston's Xwayland a private /tmp/.X11-unix" | tee -a "$suite_summary"
      continue
    fi
    PELMORA_DESKTOP=$desktop run_suite "End-to-end under $desktop" "$dir" -L '^e2e$' "$@" || status=1
  done
  return "$status"
}

summary_printed=no
print_summary() {
  [ "$summary_printed" = no ] || return 0
  summary_printed=yes
  echo "== Summary"
  cat "$suite_summary"
  rm -f "$suite_summary"
}

# For scripts/test's EXIT trap: a run that stops before its end (a build that fails, a tool that is missing) still
# prints what it did, and says that it stopped.
suite_on_exit() {
  [ "$summary_printed" = no ] || return 0
  echo "Stopped early (exit $1): the legs after that did not run" >>"$suite_summary"
  print_summary
}
