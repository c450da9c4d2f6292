# common.sh -- the set-up every script under scripts/ shares: its options, installing what debian/control names for it,
# the SFML it builds on, the build folders (CMakePresets.json says how each is made), a private virtual X server and
# a Wine prefix. Sourced, not run; sourcing it does nothing but define.
# shellcheck shell=bash
# shellcheck disable=SC2034 # sfml_args is read by the scripts that source this file

# ---- Options ----
# Each script defines usage() and loops over its arguments; these two answer for all of them.

# Refuses an argument the script does not know, in one line, with the exit status of a usage error.
bad_argument() {
  echo "scripts/${0##*/}: unknown argument '$1' (see scripts/${0##*/} --help)" >&2
  exit 2
}

# Refuses an option given without its value (OPTION WHAT) or with one it can't take (OPTION WHAT VALUE), likewise.
bad_value() {
  local given=""
  [ $# -lt 3 ] || given=", not '$3'"
  echo "scripts/${0##*/}: $1 needs $2$given (see scripts/${0##*/} --help)" >&2
  exit 2
}

# The environment names every building script reads, for usage().
sfml_help() {
  cat <<'EOF'
  PELMORA_SFML_FROM_SOURCE=1  build on SFML from source even where the system has SFML
                              (default: the system's SFML 2 or 3 where it has one, else from source)
  PELMORA_SFML_SOURCE=PATH    an offline copy of SFML 2.6.2's source for the source path: its folder or
                              a .tar.gz of it (default: none; CMake fetches the source with git)
EOF
}

# ---- Packages ----
# What the scripts install is debian/control's Build-Depends: the build's, the tests' (which the nocheck profile
# leaves out), and, under a build profile pkg.pelmora.NAME each, the extras of a leg or a tool. apt-get build-dep
# installs them, and dpkg-checkbuilddeps knows what is missing.

# A fresh system has no package lists yet, and what to install depends on them: root fetches them first.
ensure_package_lists() {
  if [ "$(id -u)" -eq 0 ] && ! compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then
    quietly apt-get -o DPkg::Lock::Timeout=600 update
  fi
}

# The profile that builds SFML from source instead of taking the system's: where PELMORA_SFML_FROM_SOURCE asks for
# it, or apt offers no SFML 2.5 or later. CMake itself takes the system's SFML wherever it finds one.
sfml_profile() {
  local version
  if [ "${PELMORA_SFML_FROM_SOURCE:-}" != 1 ]; then
    ensure_package_lists
    version=$(dpkg-query -W -f='${Version}' libsfml-dev 2>/dev/null) ||
      version=$(apt-cache policy libsfml-dev 2>/dev/null | sed -n 's/^ *Candidate: *//p')
    case "${version#*:}" in
      2.[5-9]* | [3-9].*) return 0 ;;
    esac
  fi
  echo pkg.pelmora.sfml-source
}

# build_deps_missing [-a ARCH] PROFILE...: true when something the profiles need (for the architecture) is not
# installed.
build_deps_missing() {
  local check=()
  if [ "${1:-}" = -a ]; then
    check=(-a "$2")
    shift 2
  fi
  [ $# -eq 0 ] || check+=(-P "$(IFS=,; echo "$*")")
  ! command -v dpkg-checkbuilddeps >/dev/null || ! dpkg-checkbuilddeps "${check[@]}" debian/control >/dev/null 2>&1
}

# build_deps_apt [-a ARCH] PROFILE...: sets apt_build_dep, the apt-get command that installs what they need.
apt_build_dep=()
build_deps_apt() {
  apt_build_dep=(apt-get build-dep -y --no-install-recommends)
  if [ "${1:-}" = -a ]; then
    apt_build_dep+=(-a "$2")
    shift 2
  fi
  [ $# -eq 0 ] || apt_build_dep+=("--build-profiles=$(IFS=,; echo "$*")")
  apt_build_dep+=("$PWD/")
}

# ensure_build_deps [-a ARCH] PROFILE...: installs whatever the profiles need that is missing, as root; run as anyone
# else, prints the one command that would and fails. Waits for another apt or dpkg to finish.
ensure_build_deps() {
  build_deps_missing "$@" || return 0
  if ! command -v apt-get >/dev/null; then
    echo "The scripts install what they need with Debian's apt-get, which this system lacks: build with CMake" \
      "instead (CONTRIBUTING.md, \"Other systems\")" >&2
    return 1
  fi
  build_deps_apt "$@"
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo ${apt_build_dep[*]}" >&2
    return 1
  fi
  echo "Installing what is missing: ${apt_build_dep[*]}"
  export DEBIAN_FRONTEND=noninteractive
  ensure_package_lists
  if ! "${apt_build_dep[@]}" -o DPkg::Lock::Timeout=600 >/dev/null 2>&1; then
    # Perhaps the package lists are stale; a failure from here on shows apt's own words.
    quietly apt-get -o DPkg::Lock::Timeout=600 update
    quietly "${apt_build_dep[@]}" -o DPkg::Lock::Timeout=600
  fi
}

# The CMake arguments of the build trees on the system's SFML: where PELMORA_SFML_FROM_SOURCE asks, SFML from
# source; otherwise CMake's own choice, the system's SFML wherever it has one.
sfml_args=(-DPELMORA_SFML_FROM_SOURCE=OFF)
[ "${PELMORA_SFML_FROM_SOURCE:-}" != 1 ] || sfml_args=(-DPELMORA_SFML_FROM_SOURCE=ON)

# ---- Building ----
# The folders: build (release), build-sanitize (asan), build-sfml-source, build-memcheck, build-win64; each
# configured from the preset of that name in CMakePresets.json, which says how it is made.
build_jobs=$(nproc)

# Runs a command with its output held back, and shows that output if the command fails.
quietly() {
  local log status=0
  log=$(mktemp)
  "$@" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$log" >&2
    echo "Failed (exit $status): $*" >&2
  fi
  rm -f "$log"
  return "$status"
}

# configure_tree DIR PRESET [CMAKE_ARGS...]: configures DIR from the preset, quietly unless it fails.
configure_tree() {
  local dir=$1 preset=$2
  shift 2
  quietly cmake --preset "$preset" -B "$dir" "$@"
}

# tree_value DIR NAME: the value a configured tree's cache holds for NAME (empty if none).
tree_value() {
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt" 2>/dev/null
}

# build_targets DIR [TARGET...]: builds the targets and what `cmake --install` copies, so that an install works
# after any script's build.
build_targets() {
  local dir=$1
  shift
  local targets=(--target installables)
  [ $# -eq 0 ] || targets+=("$@")
  cmake --build "$dir" -j"$build_jobs" "${targets[@]}"
}

# ---- A private virtual X server ----
# Starts a private Xvfb on a display it picks itself, waits until it accepts clients (Xvfb writes
# the display number only then) and exports DISPLAY. stop_xvfb ends it.
xvfb_pid=""
start_xvfb() {
  local dir number
  dir=$(mktemp -d)
  mkfifo "$dir/display"
  # Room for the whole window wherever the library puts it (SFML 2.5 centres it by the screen's width on
  # both axes: 800 x 800 lands at 560, 560). No reset when the last client leaves: while it resets it
  # refuses connections, and the next test to start would fail to connect.
  # PELMORA_XVFB: another X server program, as for the tests (tests/xdriver/XServer.h).
  "${PELMORA_XVFB:-Xvfb}" -displayfd 3 -screen 0 1920x1440x24 -nolisten tcp -noreset 3>"$dir/display" >"$dir/log" 2>&1 &
  xvfb_pid=$!
  read -r number <"$dir/display" || true
  if [ -z "$number" ]; then
    echo "Xvfb did not start:" >&2
    cat "$dir/log" >&2
    rm -rf "$dir"
    return 1
  fi
  rm -rf "$dir"
  export DISPLAY=":$number"
}

stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}

# ---- Playing without a display ----

# play_headless XDRIVE SHOTS COMMAND...: starts the game with COMMAND on a private virtual X server, saves a
# screenshot into SHOTS every few seconds and closes the game once the end banner has shown ("Game over: you win"),
# or after 60 s; returns the game's exit status. Emulated (an arm64 system on an x86-64 machine, say) the game
# draws a fraction of its frames, and the limits stretch by the factor XDRIVE was built with (cmake/Emulation.cmake).
play_headless() {
  local xdrive=$1 shots=$2 scale limit game started shot=0 verdict status=0
  shift 2
  scale=$("$xdrive" time-scale)
  limit=$((60 * scale))
  rm -rf "$shots"
  mkdir -p "$shots"
  start_xvfb || return 1
  "$@" &
  game=$!
  if ! "$xdrive" wait Pelmora $((10 * scale)) >/dev/null; then
    wait "$game" || status=$?
    stop_xvfb
    echo "No game window; the game ended with $status" >&2
    return 1
  fi
  # The window maps before its first frame has reached the screen.
  sleep 1
  started=$SECONDS
  # A screenshot every few seconds; once the banner is up, one more of it and a close request.
  while kill -0 "$game" 2>/dev/null; do
    shot=$((shot + 1))
    verdict=$("$xdrive" banner Pelmora 2>/dev/null) || verdict=""
    "$xdrive" screenshot Pelmora "$(printf '%s/%03d.png' "$shots" "$shot")" || true
    if [ -n "$verdict" ]; then
      echo "Game over: you $verdict"
      break
    fi
    if [ $((SECONDS - started)) -ge "$limit" ]; then
      echo "Still playing after $limit s; closing"
      break
    fi
    sleep 3
  done
  "$xdrive" close Pelmora || true
  wait "$game" || status=$?
  stop_xvfb
  echo "Screenshots: $shot in $shots"
  return "$status"
}

# ---- Wine ----
# A throwaway Wine prefix for this run with its server kept up for the whole run, so each program started
# under Wine does not pay for starting one; stop_wine ends the server and removes the prefix.
# Wine's server: on PATH up to Debian 13; unstable's Wine keeps it only in its own folder under /usr/lib.
wineserver=""
find_wineserver() {
  local path
  wineserver=$(command -v wineserver) && return 0
  for path in /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver /usr/lib/*/wine/wineserver64 /usr/lib/*/wine/wineserver; do
    if [ -x "$path" ]; then
      wineserver=$path
      return 0
    fi
  done
  echo "No wineserver: neither on PATH nor in Wine's folders under /usr/lib" >&2
  return 1
}

start_wine() {
  find_wineserver || return 1
  export WINEDEBUG=-all
  # No Mono or Gecko: neither is needed, and wineboot would ask to download them.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  WINEPREFIX=$(mktemp -d)
  # Wine itself, and the tests that start a server of their own, find the server through WINESERVER.
  export WINEPREFIX WINESERVER=$wineserver
  "$wineserver" -p
  wineboot -i >/dev/null 2>&1
  keep_wine_desktop
}

# Wine's desktop process runs while some program uses it and ends a few seconds after the last one goes. A program
# under test that finds none starts it, passing on what the test preloaded into it (the frame counter), and then ends
# with an X error instead of its own status. A small Notepad in the screen's far corner keeps the desktop up for
# the whole run (its window's title: "Untitled - Notepad"). stop_wine ends it with the rest.
keep_wine_desktop() {
  printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Notepad]\r\n%s\r\n%s\r\n%s\r\n%s\r\n' \
    '"iWindowPosX"=dword:000006a4' '"iWindowPosY"=dword:00000514' '"iWindowPosDX"=dword:00000078' \
    '"iWindowPosDY"=dword:00000050' >"$WINEPREFIX/notepad.reg"
  wine regedit /S "$WINEPREFIX/notepad.reg" >/dev/null 2>&1 || true
  wine notepad >/dev/null 2>&1 &
}

stop_wine() {
  if [ -n "${WINEPREFIX:-}" ]; then
    "${wineserver:-wineserver}" -k 2>/dev/null || true
    "${wineserver:-wineserver}" -w 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    unset WINEPREFIX
  fi
}
