#!/usr/bin/env bash
# install_test.sh -- a plain `cmake --install`, checked as a player would get it; each part installs afresh.
#   contents       the layout, a copy of the staged font, the desktop entry, icon, man page, copyright and changelog
#   appstream      the software-centre metadata and the desktop entry it launches validate without a remark
#   launch         its launchers run from an unrelated folder under X, and through a link elsewhere
#   no-display     without DISPLAY the launchers say why in one line and exit 1, leaving no core
# Settings come from the environment (tests/install/CMakeLists.txt). Exit 77 means skipped.
set -euo pipefail

part=${1:?usage: install_test.sh contents|appstream|launch|no-display}
tmp=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }
# shellcheck source=tests/support/checks.sh
source "$(dirname "$0")/../support/checks.sh"
need() {
  local tool
  for tool in "$@"; do command -v "$tool" >/dev/null || skip "$tool is not installed"; done
}

# Every time limit below is stretched by this where the programs run emulated (cmake/Emulation.cmake).
scale=${TIME_SCALE:-1}
root=$tmp/root

# Waits for a program's exit, at most SECONDS (only against hangs), and sets status to its exit status.
# Not in a subshell: only the shell that started the program can wait for it.
await_exit() {
  local pid=$1 seconds=$(($2 * scale)) tenths=0
  while kill -0 "$pid" 2>/dev/null; do
    [ "$tenths" -lt $((seconds * 10)) ] || fail "pid $pid still running after ${seconds}s"
    # Between looks at the program: the shell can wait for a child, but not with a timeout against hangs.
    sleep 0.1
    tenths=$((tenths + 1))
  done
  status=0
  wait "$pid" || status=$?
}

# Prints the box around the pixels of colour R G B in a fresh screenshot of the window,
# retrying while the program has not drawn them yet (at most 10 s, against hangs).
colour_box() {
  local title=$1 r=$2 g=$3 b=$4 box
  for _ in $(seq $((50 * scale))); do
    "$XDRIVE" screenshot "$title" "$tmp/shot.png" || fail "no screenshot of \"$title\""
    if box=$("$COLOUR_BOX" "$tmp/shot.png" "$r" "$g" "$b"); then
      echo "$box"
      return 0
    fi
    # Between screenshots: the X server sends no event when another client draws.
    sleep 0.2
  done
  fail "\"$title\" never showed colour $r $g $b"
}

# Box X0 Y0 X1 Y1 lies within LEFT TOP RIGHT BOTTOM and is at least MIN_W by MIN_H.
box_within() {
  local what=$1 box=$2 left=$3 top=$4 right=$5 bottom=$6 min_w=$7 min_h=$8 x0 y0 x1 y1
  read -r x0 y0 x1 y1 <<<"$box"
  if [ "$x0" -lt "$left" ] || [ "$y0" -lt "$top" ] || [ "$x1" -gt "$right" ] || [ "$y1" -gt "$bottom" ] ||
     [ $((x1 - x0 + 1)) -lt "$min_w" ] || [ $((y1 - y0 + 1)) -lt "$min_h" ]; then
    fail "$what spans $box, expected within $left $top $right $bottom and at least ${min_w}x$min_h"
  fi
}

# The window titled TITLE is W H; else the program's log tells why. Tests beside this one may flash a window
# of the same title (a game refusing its font): one that goes away is asked again, for at most 5 s.
window_is() {
  local title=$1 expected=$2 log=$3 size=""
  for _ in $(seq $((25 * scale))); do
    size=$("$XDRIVE" size "$title" 2>/dev/null) && break
    # Between looks for the window: one that goes away sends this client no event, so it is asked again.
    sleep 0.2
  done
  [ -n "$size" ] || { cat "$log" >&2; fail "the \"$title\" window went away"; }
  [ "$size" = "$expected" ] || fail "the \"$title\" window is $size, not $expected"
}

# Starts LAUNCHER from FOLDER in the background; its pid goes into pids and $started.
start_in() {
  local folder=$1 launcher=$2
  (cd "$folder" && exec "$launcher") >"$tmp/$(basename "$launcher").log" 2>&1 &
  started=$!
  pids+=("$started")
}

# The install, into $root (the prefix /usr would have).
install_root() {
  "$CMAKE_COMMAND" --install "$BUILD_DIR" --prefix "$root/usr" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log" >&2; fail "cmake --install failed"; }
}

contents() {
  need desktop-file-validate
  install_root
  local file
  for file in bin/pelmora bin/pelmora-demo libexec/pelmora/game libexec/pelmora/demo; do
    [[ -f "$root/usr/$file" && -x "$root/usr/$file" ]] || fail "$file is not an installed program"
  done
  for file in "share/applications/$APP_ID.desktop" "share/metainfo/$APP_ID.metainfo.xml" \
      share/icons/hicolor/scalable/apps/pelmora.svg share/doc/pelmora/copyright share/doc/pelmora/changelog.gz \
      share/man/man6/pelmora.6.gz; do
    [ -f "$root/usr/$file" ] || fail "$file is not installed"
  done
  if [ -n "$ICON_PNG" ]; then
    [ -f "$root/usr/share/icons/hicolor/128x128/apps/pelmora.png" ] || fail "the PNG icon is not installed"
  fi
  [[ -f "$root/usr/share/pelmora/arial.ttf" && ! -L "$root/usr/share/pelmora/arial.ttf" ]] ||
    fail "arial.ttf is not a plain file"
  cmp -s "$root/usr/share/pelmora/arial.ttf" "$STAGED_FONT" || fail "arial.ttf is not the font the build staged"
  ! find "$root" -name '*.ttf' ! -path '*/share/pelmora/arial.ttf' | grep . || fail "the install carries another font"

  # What a menu, man and a reader of the copyright see.
  local desktop=$root/usr/share/applications/$APP_ID.desktop
  desktop-file-validate "$desktop" || fail "desktop entry does not validate"
  grep -qx 'Categories=Game;ArcadeGame;' "$desktop" || fail "desktop entry categories"
  grep -qx 'Exec=pelmora' "$desktop" || fail "desktop entry does not run pelmora"
  grep -qx 'Icon=pelmora' "$desktop" || fail "desktop entry names another icon"
  grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/pelmora.svg" || fail "the SVG icon is not SVG"
  if [ -n "$ICON_PNG" ]; then
    [ "$(head -c 8 "$root/usr/share/icons/hicolor/128x128/apps/pelmora.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
      fail "the PNG icon is not PNG"
  fi
  if command -v man >/dev/null; then
    local page warnings
    page=$(MANWIDTH=80 man -l "$root/usr/share/man/man6/pelmora.6.gz" 2>"$tmp/man.err")
    warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$root/usr/share/man/man6/pelmora.6.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man page warnings: $warnings"
    [[ $page == *"pelmora, pelmora-demo"* && $page == *"Points: 12/80"* ]] || fail "man page lacks its name or the score line"
    [[ $page == *"Pelmora $PELMORA_VERSION"* ]] || fail "man page does not carry version $PELMORA_VERSION"
    [ "$(readlink "$root/usr/share/man/man6/pelmora-demo.6.gz")" = pelmora.6.gz ] || fail "pelmora-demo has no man page"
  else
    echo "no man: the man page is checked for presence only"
  fi
  local copyright=$root/usr/share/doc/pelmora/copyright
  head -1 "$copyright" | grep -q '^Format: .*copyright-format/1.0/' || fail "copyright is not in the machine-readable format"
  { grep -qx 'Files: \*' "$copyright" && grep -qx 'License: MIT' "$copyright"; } || fail "copyright lacks the project's licence"
  local changelog
  changelog=$(zcat "$root/usr/share/doc/pelmora/changelog.gz")
  [[ $changelog == "pelmora ($PELMORA_VERSION) unstable; urgency=medium"* ]] ||
    fail "the changelog does not begin with version $PELMORA_VERSION: $(head -1 <<<"$changelog")"
  echo "the install laid out and its files checked"
}

appstream() {
  need appstreamcli
  local output
  install_root
  # The whole tree: the metadata and the desktop entry it names.
  output=$(appstreamcli validate-tree --pedantic --no-net "$root" 2>&1) || { echo "$output" >&2; fail "appstreamcli rejects the install"; }
  echo "$output"
  ! grep -Eq '^ *[EWIP]: ' <<<"$output" || fail "appstreamcli has remarks on the install's metadata"
  output=$(appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/$APP_ID.metainfo.xml" 2>&1) ||
    { echo "$output" >&2; fail "appstreamcli rejects the metadata"; }
  ! grep -Eq '^ *[EWIP]: ' <<<"$output" || { echo "$output" >&2; fail "appstreamcli has remarks on the metadata"; }
  local metainfo
  metainfo=$(cat "$root/usr/share/metainfo/$APP_ID.metainfo.xml")
  [[ $metainfo == *"<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>"* ]] || fail "metadata launches another desktop entry"
  [[ $metainfo == *"<release version=\"$PELMORA_VERSION\" date=\"20"* ]] || fail "metadata lacks release $PELMORA_VERSION and its date"
  [[ $metainfo == *"<project_license>MIT</project_license>"* ]] || fail "metadata lacks the project's licence"
  [[ $metainfo == *"<content_rating type=\"oars-"* ]] || fail "metadata lacks a content rating"
  [[ $metainfo == *"docs/screenshot.png</image>"* ]] || fail "metadata lacks the screenshot"
  echo "appstreamcli validates the metadata and its desktop entry"
}

# The game started by LAUNCHER from FOLDER: its window, the score line top-left, the blue circle at the
# bottom; a close request ends it with 0.
game_plays() {
  local folder=$1 launcher=$2 box game
  start_in "$folder" "$launcher"
  game=$started
  "$XDRIVE" wait Pelmora $((20 * scale)) >/dev/null || { cat "$tmp/pelmora.log" >&2; fail "no Pelmora window"; }
  window_is Pelmora "800 800" "$tmp/pelmora.log"
  box=$(colour_box Pelmora 255 255 255)
  box_within "the score line" "$box" 0 0 500 80 150 25
  box=$(colour_box Pelmora 0 0 255)
  box_within "the blue circle" "$box" 0 650 799 799 90 90
  # A request that reached a same-titled window of a test beside this one is sent again, at most three times.
  local tries
  for _ in 1 2 3; do
    "$XDRIVE" close Pelmora || true
    tries=0
    while kill -0 "$game" 2>/dev/null && [ "$tries" -lt $((50 * scale)) ]; do
      # Between looks at the game: the shell can wait for a child, but not with a timeout after which it asks again.
      sleep 0.1
      tries=$((tries + 1))
    done
    kill -0 "$game" 2>/dev/null || break
  done
  await_exit "$game" 20
  [ "$status" -eq 0 ] || { cat "$tmp/pelmora.log" >&2; fail "$launcher ended with $status after a close request"; }
}

launch() {
  [ -n "$XDRIVE" ] || skip "no xdrive (built only with libX11 and XTest)"
  [ -n "${DISPLAY:-}" ] || skip "no X display"
  local elsewhere=$tmp/elsewhere box status
  install_root
  mkdir "$elsewhere"

  game_plays "$elsewhere" "$root/usr/bin/pelmora"

  # The demo, likewise: a green circle filling its window.
  start_in "$elsewhere" "$root/usr/bin/pelmora-demo"
  local demo=$started
  "$XDRIVE" wait "SFML works!" $((20 * scale)) >/dev/null || { cat "$tmp/pelmora-demo.log" >&2; fail "no demo window"; }
  window_is "SFML works!" "200 200" "$tmp/pelmora-demo.log"
  box=$(colour_box "SFML works!" 0 255 0)
  box_within "the green circle" "$box" 0 0 199 199 190 190
  "$XDRIVE" close "SFML works!"
  await_exit "$demo" 20
  [ "$status" -eq 0 ] || { cat "$tmp/pelmora-demo.log" >&2; fail "pelmora-demo ended with $status after a close request"; }

  # Called through a link elsewhere, without its font: the launcher still finds the game, whose 255 it passes on.
  mkdir "$tmp/bin"
  ln -s "$root/usr/bin/pelmora" "$tmp/bin/pelmora"
  rm "$root/usr/share/pelmora/arial.ttf"
  start_in "$elsewhere" "$tmp/bin/pelmora"
  await_exit "$started" 20
  [ "$status" -eq 255 ] || { cat "$tmp/pelmora.log" >&2; fail "pelmora without its font ended with $status, not 255"; }
  echo "launchers started the game and the demo from $elsewhere"
}

# Both launchers, run from a folder of their own without DISPLAY, where a crash would leave its core.
no_display() {
  local folder=$tmp/elsewhere name
  install_root
  mkdir "$folder"
  for name in pelmora pelmora-demo; do
    without_display "$name" "$root/usr/bin/$name" "$folder"
  done
  echo "without a display both launchers say why and exit 1"
}

case $part in
  contents | appstream | launch) "$part" ;;
  no-display) no_display ;;
  *) fail "unknown part $part" ;;
esac
