# checks.sh -- checks the test scripts of the downloads and the package share. Sourced by a script that defines
# tmp (its scratch folder) and fail.
# shellcheck shell=bash disable=SC2154  # tmp comes from the sourcing script

# cpack_makes FILE: cpack, from the configuration in BUILD_DIR, makes FILE in its own folder, emptied first.
cpack_makes() {
  local file=$1 dir
  dir=$(dirname "$file")
  rm -rf "$dir"
  "$CPACK_COMMAND" --config "$BUILD_DIR/CPackConfig.cmake" -B "$dir" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
  [ -f "$file" ] || { ls "$dir" >&2; fail "no $(basename "$file")"; }
  rm -f "$tmp/cpack.log"
}

# without_display NAME LAUNCHER FOLDER: started in FOLDER (empty, where a crash would leave its core) without
# DISPLAY, the launcher says why in one line, writes nothing else, exits 1 and leaves FOLDER as it was.
without_display() {
  local name=$1 launcher=$2 folder=$3 status=0 lines
  (cd "$folder" && ulimit -c unlimited && exec env -u DISPLAY "$launcher") >"$tmp/out" 2>"$tmp/err" || status=$?
  [ "$status" -eq 1 ] || { cat "$tmp/err" >&2; fail "$name without a display ended with $status, not 1"; }
  [ ! -s "$tmp/out" ] || fail "$name without a display wrote to stdout: $(cat "$tmp/out")"
  lines=$(wc -l <"$tmp/err")
  [ "$lines" -eq 1 ] || { cat "$tmp/err" >&2; fail "$name without a display wrote $lines lines, not one"; }
  grep -qx "$name: there is no X display to open the window on; DISPLAY is unset" "$tmp/err" ||
    fail "$name without a display says: $(cat "$tmp/err")"
  [ -z "$(ls -A "$folder")" ] || fail "$name left $(ls -A "$folder") behind"
}
