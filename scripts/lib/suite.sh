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
# "NAME: N tests on <SFML>: P passed, F failed, S skipped (T s)" with each skipped test and its reason and each failed
# test, read from the JUnit file ctest writes (scripts/lib/junit.py), for print_summary. Fails if any test failed.
# suite_sfml, if set, names what the programs under test link instead of DIR's SFML (the Windows programs, played by
# the Linux build's tests).
run_suite() {
  local name=$1 dir=$2 status=0 start=$SECONDS sfml
  shift 2
  sfml=${suite_sfml:-$(tree_sfml "$dir")}
  echo "== $name on $sfml"
  rm -f "$dir/junit.xml"
  (cd "$dir" && ctest --output-on-failure --output-junit junit.xml "$@") || status=1
  python3 scripts/lib/junit.py "$name" "$sfml" $((SECONDS - start)) "$dir/junit.xml" >>"$suite_summary" || status=1
  return "$status"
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

# The summary is printed once, at the end; with suite_summary_file set, it is also kept there, where scripts/systems
# and CI take it from.
summary_printed=no
suite_summary_file=""
print_summary() {
  [ "$summary_printed" = no ] || return 0
  summary_printed=yes
  echo "== Summary"
  cat "$suite_summary"
  [ -z "$suite_summary_file" ] || cp "$suite_summary" "$suite_summary_file"
  rm -f "$suite_summary"
}

# For scripts/test's EXIT trap: a run that stops before its end (a build that fails, a tool that is missing) still
# prints what it did, and says that it stopped.
suite_on_exit() {
  [ "$summary_printed" = no ] || return 0
  echo "Stopped early (exit $1): the legs after that did not run" >>"$suite_summary"
  print_summary
}
