# systems.sh -- fresh minimal Debian systems, made by mmdebstrap for one run and thrown away after it, and this
# commit played and tested in them (scripts/systems, scripts/linux-archives). Sourced after common.sh, not run.
# shellcheck shell=bash

known_releases="bookworm trixie sid"
known_architectures="amd64 arm64"
# The packages each release's systems downloaded, kept for the next run.
systems_cache=${PELMORA_SYSTEMS_CACHE:-/var/cache/pelmora/systems}
# This machine's architecture, set by the scripts once they have read their arguments, and in a hook by in_hook.
host_architecture=""

# systems_fail MESSAGE [STATUS]: one line, and exit STATUS (default 1; 2 for a bad argument, as every script).
systems_fail() {
  echo "scripts/${0##*/}: $1" >&2
  exit "${2:-1}"
}

release_number() {
  case "$1" in
    bullseye) echo 11 ;;
    bookworm) echo 12 ;;
    trixie) echo 13 ;;
    sid) echo unstable ;;
  esac
}

# The processor of a Debian architecture, as GNU, qemu, CMake and the Linux archives' names say it.
architecture_processor() {
  case "$1" in
    amd64) echo x86_64 ;;
    arm64) echo aarch64 ;;
  esac
}

# A system's name: RELEASE for this machine's architecture, RELEASE:ARCH for another (choose_systems makes
# RELEASE:ARCH of this machine's plain RELEASE). Its folder in the cache and in the output: RELEASE, or RELEASE-ARCH.
system_release() { echo "${1%%:*}"; }
system_architecture() {
  case "$1" in
    *:*) echo "${1#*:}" ;;
    *) echo "$host_architecture" ;;
  esac
}
system_folder() { echo "${1/:/-}"; }
system_title() {
  case "$1" in
    *:*) echo "$1 ($(release_number "${1%%:*}"), ${1#*:})" ;;
    *) echo "$1 ($(release_number "$1"))" ;;
  esac
}

# Makes this machine run ARCH's programs through qemu-user: installs qemu-user-static and binfmt-support, mounts
# binfmt_misc and enables the interpreter, which the kernel keeps open (its "F" flag), so that it also serves
# programs in a chroot. Fails with one line that says what is missing.
ensure_emulation() {
  local architecture=$1 qemu
  qemu=$(architecture_processor "$architecture")
  if ! ensure_build_deps nocheck pkg.pelmora.systems >/dev/null 2>&1; then
    echo "scripts/systems: cannot run $architecture programs: qemu-user-static, binfmt-support and arch-test do not install here" >&2
    return 1
  fi
  if [ ! -e /proc/sys/fs/binfmt_misc/status ] &&
     ! mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null; then
    echo "scripts/systems: cannot run $architecture programs: binfmt_misc cannot be mounted here (a container without it?)" >&2
    return 1
  fi
  [ -e "/proc/sys/fs/binfmt_misc/qemu-$qemu" ] || update-binfmts --enable "qemu-$qemu" >/dev/null 2>&1 || true
  if ! arch-test "$architecture" >/dev/null 2>&1; then
    echo "scripts/systems: cannot run $architecture programs: qemu-$qemu is not registered with binfmt_misc (update-binfmts --enable qemu-$qemu)" >&2
    return 1
  fi
}

# The Debian archive this machine's apt uses: the one its sources list for its own release, as apt reads them;
# failing that, the first one whose address ends in /debian.
host_archive() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  # shellcheck disable=SC2016 # apt's own fields
  apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' |
    awk -v suite="$codename" '$2 == suite && !best { best = $1 } $1 ~ /\/debian\/$/ && !any { any = $1 }
      END { uri = best ? best : any; sub(/\/$/, "", uri); print uri }'
}

# in_new_system SYSTEM HOOK...: a fresh minimal system of SYSTEM (git and ca-certificates besides the
# essential packages), made by mmdebstrap from ARCHIVE (set by the caller); each HOOK, a command line run on this
# machine with the system's root as $1, once it is made. Whatever the hooks start ends with it (its own PID
# namespace), and mmdebstrap unmounts and removes it however it ends. The packages downloaded, the hooks' too,
# are kept for the next run.
in_new_system() {
  local system=$1 release architecture cache hook hooks=() valid=()
  shift
  release=$(system_release "$system")
  architecture=$(system_architecture "$system")
  [ "$architecture" = "$host_architecture" ] || ensure_emulation "$architecture" || return 1
  cache=$systems_cache/$(system_folder "$system")/apt-archives
  mkdir -p "$cache"
  for hook in "$@"; do
    hooks+=(--customize-hook="$hook")
  done
  # Unstable's Release may be past its Valid-Until date on a mirror that is a snapshot.
  [ "$release" != sid ] || valid=(--aptopt='Acquire::Check-Valid-Until "false"')
  # The system is thrown away: dpkg need not wait for its writes to reach the disk, nor man-db rebuild its index
  # after every install (slow where the system runs emulated).
  # shellcheck disable=SC2016 # "$1" as the hooks' shell sees it
  unshare --mount --pid --fork --propagation private --kill-child=TERM -- \
    mmdebstrap --quiet --variant=minbase --architectures="$architecture" --include=git,ca-certificates "${valid[@]}" \
    --dpkgopt=force-unsafe-io --skip=essential/unlink \
    --setup-hook='mkdir -p "$1/var/cache/apt/archives"' \
    --setup-hook="sync-in $cache /var/cache/apt/archives/" \
    --essential-hook='echo "man-db man-db/auto-update boolean false" | chroot "$1" debconf-set-selections' \
    "${hooks[@]}" \
    --customize-hook="sync-out /var/cache/apt/archives $cache" \
    "$release" /dev/null "$archive"
}

# Root, mmdebstrap, the archive (sets archive) and the offline copies of SFML's source (made absolute paths), or
# one line that says what is missing.
check_systems_setup() {
  [ "$(id -u)" -eq 0 ] || systems_fail "must run as root: it makes systems, mounts into them and chroots (CI runs as root)"
  ensure_build_deps nocheck pkg.pelmora.systems >/dev/null || systems_fail "needs mmdebstrap"
  archive=$(host_archive)
  [ -n "$archive" ] || systems_fail "no Debian archive in this machine's apt sources (/etc/apt/sources.list*)"
  if [ -n "${PELMORA_SFML_SOURCE:-}" ]; then
    [ -e "$PELMORA_SFML_SOURCE" ] ||
      systems_fail "PELMORA_SFML_SOURCE=$PELMORA_SFML_SOURCE: no such folder or file (SFML 2.6.2's source)"
    PELMORA_SFML_SOURCE=$(realpath "$PELMORA_SFML_SOURCE")
  fi
  if [ -n "${PELMORA_SFML3_SOURCE:-}" ]; then
    [ -e "$PELMORA_SFML3_SOURCE" ] ||
      systems_fail "PELMORA_SFML3_SOURCE=$PELMORA_SFML3_SOURCE: no such folder or file (SFML 3's source)"
    PELMORA_SFML3_SOURCE=$(realpath "$PELMORA_SFML3_SOURCE")
  fi
}

# hook_line WORD...: a command line for an mmdebstrap hook, each WORD quoted, and ROOT standing for the system's
# root (the hook's "$1").
hook_line() {
  local word line=""
  for word in "$@"; do
    # shellcheck disable=SC2016 # "$1" as the hook's shell sees it
    if [ "$word" = ROOT ]; then line+='"$1" '; else line+="$(printf '%q' "$word") "; fi
  done
  echo "$line"
}

# in_hook FUNCTION ARGUMENT...: an mmdebstrap hook's command line that runs FUNCTION of this library, from this
# clone, with the arguments (ROOT standing for the system's root).
# One line: mmdebstrap runs the hook with sh, which has no $'...' for a quoted newline.
in_hook() {
  # shellcheck disable=SC2016 # the hook's own shell expands these
  local script='cd "$0" && . scripts/lib/common.sh && . scripts/lib/systems.sh && host_architecture=$(dpkg --print-architecture) && "$@"'
  hook_line bash -c "$script" "$PWD" "$@"
}

# Ends every process whose root is the system at ROOT, before mmdebstrap unmounts it.
end_processes_in() {
  local root=$1 proc
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/root" 2>/dev/null)" != "$root" ] || kill -KILL "${proc#/proc/}" 2>/dev/null || true
  done
}

inside_root=""

# in_system COMMAND: runs a bash command line as root in the system, in a plain login environment; in_system_as
# USER COMMAND, as USER in their home. Waited for in the background, so that an interrupt or TERM is handled at once,
# not when the command ends. The system's root is a mount point there, as a real system's is (tests that make their
# own mount namespace need that): a bind mount of it on itself, in a mount namespace that ends with the command.
in_system() {
  in_system_as root "$1"
}

in_system_as() {
  local user=$1 home=/root as=()
  [ "$user" = root ] || { home=/home/$user; as=(/sbin/runuser -u "$user" --); }
  # shellcheck disable=SC2016 # the inner shell's arguments
  unshare --mount --propagation private -- /bin/sh -c 'mount --rbind "$0" "$0" && exec chroot "$0" "$@"' \
    "$inside_root" "${as[@]}" /usr/bin/env -i HOME="$home" USER="$user" LOGNAME="$user" \
    LANG=C.UTF-8 TERM=dumb PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ${PELMORA_SFML_SOURCE:+PELMORA_SFML_SOURCE="/srv/$(basename "$PELMORA_SFML_SOURCE")"} \
    ${PELMORA_SFML3_SOURCE:+PELMORA_SFML3_SOURCE="/srv/$(basename "$PELMORA_SFML3_SOURCE")"} \
    ${PELMORA_TEST_LEAVE_OUT:+PELMORA_TEST_LEAVE_OUT="$PELMORA_TEST_LEAVE_OUT"} /bin/bash -c "cd && $2" &
  wait $!
}

# inside_enter ROOT BUNDLE: the system at ROOT, which mmdebstrap made, with this commit (from the git bundle, kept
# in /srv for a user's clone) cloned into root's home, and the offline copy of SFML's source in /srv, where every
# user can read them. Its processes end with the caller.
inside_enter() {
  inside_root=$1
  trap 'end_processes_in "$inside_root"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  cp "$2" "$inside_root/srv/pelmora.bundle"
  [ -z "${PELMORA_SFML_SOURCE:-}" ] || cp -r "$PELMORA_SFML_SOURCE" "$inside_root/srv/"
  [ -z "${PELMORA_SFML3_SOURCE:-}" ] || cp -r "$PELMORA_SFML3_SOURCE" "$inside_root/srv/"
  chmod -R a+rX "$inside_root/srv"
  in_system 'git -c advice.detachedHead=false clone -q /srv/pelmora.bundle pelmora'
}

# The Linux archive for the system in PELMORA_SYSTEMS_ARCHIVES, or "".
archive_for() {
  [ -n "${PELMORA_SYSTEMS_ARCHIVES:-}" ] || return 0
  compgen -G "$PELMORA_SYSTEMS_ARCHIVES/pelmora-*-linux-$(architecture_processor "$(system_architecture "$1")").tar.gz" |
    head -n 1 || true
}

# inside_archive ARCHIVE: the Linux archive and the xdrive built with it copied into the system, and played there
# (archive_play) before anything else is installed.
inside_archive() {
  local archive=$1 processor
  processor=$(basename "$archive" .tar.gz)
  processor=${processor##*-}
  mkdir -p "$inside_root/root/archive"
  cp "$archive" "$(dirname "$archive")/tools/$processor/xdrive" "$inside_root/root/archive/"
  in_system "cd pelmora && . scripts/lib/common.sh && . scripts/lib/systems.sh &&
    archive_play /root/archive/$(basename "$archive") /root/archive/xdrive"
}

# ---- Run in a system, from its clone ----

# archive_play ARCHIVE XDRIVE: the Linux archive played as a player with nothing installed would: unpacked in /opt,
# its launcher started from another folder without the libraries (the loader says in one line which one is
# missing, and the launcher passes the failure on), then with only the packages its README.txt names for Debian,
# and Xvfb, played headless to the banner. XDRIVE, the test driver built with the archive, needs libXtst besides.
archive_play() {
  local archive=$1 xdrive=$2 folder status=0 packages
  folder=/opt/$(basename "$archive" .tar.gz)
  tar -xzf "$archive" -C /opt
  (cd /tmp && DISPLAY=:0 timeout 120 "$folder/pelmora") >/tmp/missing 2>&1 || status=$?
  echo "Started with nothing installed: exit $status: $(cat /tmp/missing)"
  if [ "$status" -eq 0 ] || [ "$status" -eq 124 ] || [ "$(wc -l </tmp/missing)" -ne 1 ] ||
     ! grep -q 'error while loading shared libraries' /tmp/missing; then
    echo "FAIL: without its libraries the game did not stop with the loader's one line" >&2
    return 1
  fi
  packages=$(sed -n 's/^ *Debian, Ubuntu  *//p' "$folder/README.txt")
  echo "README.txt names for Debian: $packages"
  ensure_package_lists
  # With Xvfb, and libXtst for xdrive.
  # shellcheck disable=SC2086 # the packages, one a word
  DEBIAN_FRONTEND=noninteractive quietly apt-get install -y --no-install-recommends $packages xvfb libxtst6 || return 1
  (cd /tmp && play_headless "$xdrive" /root/archive-shots "$folder/pelmora")
}

# archive_e2e FOLDER: the end-to-end tests of the Release build in build/ against the programs in FOLDER.
archive_e2e() {
  local folder=$1 status=0
  # shellcheck disable=SC2034 # print_summary keeps it there
  suite_summary_file=build/archive-e2e-summary.txt
  PELMORA_GAME_PROGRAM=$folder/game PELMORA_DEMO_PROGRAM=$folder/demo PELMORA_PROGRAMS_SFML=2.6 \
    suite_sfml="SFML 2.6.2 (source, static) of $(basename "$folder")" \
    run_suite "End-to-end on the Linux archive" build -L '^e2e$' -j$((3 * $(nproc))) || status=1
  print_summary
  return "$status"
}

# The banner a play's log shows, as "you win, " (or nothing).
banner_in() {
  sed -n 's/^Game over: \(you .*\)/\1, /p' "$1" 2>/dev/null | head -n 1
}

# archives_in_system ROOT OUT BUNDLE ARCH...: in the Debian 11 system at ROOT, this commit cloned and the Linux
# archives for the architectures built there with scripts/linux-archives --here; what it made copied into OUT.
archives_in_system() {
  local root=$1 out=$2 bundle=$3 status=0
  shift 3
  inside_enter "$root" "$bundle"
  in_system "cd pelmora && scripts/linux-archives --here $*" || status=$?
  cp -r "$root/root/pelmora/build-linux-archives/." "$out/" 2>/dev/null || true
  return "$status"
}

# new_user OUT: the user player, with a clone of this commit; their first scripts/play must stop with the one line
# that installs what it needs ("  sudo apt-get build-dep ..."), which root then runs. Logs: OUT/new-user.log.
new_user() {
  local out=$1 line
  {
    in_system 'useradd --create-home --shell /bin/bash player' &&
      in_system_as player 'git -c advice.detachedHead=false clone -q /srv/pelmora.bundle pelmora' || return 1
    if in_system_as player 'cd pelmora && scripts/play' >"$out/first-play.log" 2>&1; then
      echo "FAIL: a user without the packages played: scripts/play should have stopped with the line to install them"
      return 1
    fi
    cat "$out/first-play.log"
    line=$(sed -n 's/^  sudo \(apt-get build-dep .*\)/\1/p' "$out/first-play.log")
    if [ -z "$line" ] || [ "$(wc -l <<<"$line")" -ne 1 ]; then
      echo "FAIL: scripts/play did not give one line that installs what it needs"
      return 1
    fi
    echo "As root: $line"
    in_system "DEBIAN_FRONTEND=noninteractive $line"
  } >"$out/new-user.log" 2>&1
}

# inside_release SYSTEM ROOT OUT BUNDLE [archive]: in the system at ROOT, this commit cloned by a new user, who is
# not root (new_user), played to the banner and tested; with PELMORA_SYSTEMS_ARCHIVES, the Linux archive played there
# first and the end-to-end tests run against it last; with "archive", the archive alone. Writes the logs into OUT,
# OUT/line, the system's one line ("TITLE: PASS; ..." or "TITLE: FAIL; ..."), and the summaries of its tests.
inside_release() {
  local system=$1 root=$2 out=$3 bundle=$4 only=${5:-} archive title verdict=PASS
  local start=$SECONDS play=0 test=0 archived=0 then_status=0 t archive_line="" play_line
  title=$(system_title "$system")
  mkdir -p "$out"
  if ! inside_enter "$root" "$bundle" >"$out/clone.log" 2>&1; then
    echo "$title: FAIL; the commit could not be cloned there (see $out/clone.log)" >"$out/line"
    return
  fi
  archive=$(archive_for "$system")
  if [ -n "${PELMORA_SYSTEMS_ARCHIVES:-}" ] && [ -z "$archive" ]; then
    archived=1
    archive_line="Linux archive: missing"
  elif [ -n "$archive" ]; then
    t=$SECONDS
    inside_archive "$archive" >"$out/archive.log" 2>&1 || archived=$?
    archive_line="Linux archive: $(banner_in "$out/archive.log")exit $archived ($((SECONDS - t)) s)"
  fi
  if [ "$only" = archive ]; then
    [ "$archived" -eq 0 ] || verdict=FAIL
    echo "$title: $verdict; ${archive_line:-no Linux archive for it}; $((SECONDS - start)) s" >"$out/line"
    return
  fi
  t=$SECONDS
  # A new user, not root, with a clone: scripts/play gives the one line that installs what it needs and stops; after
  # root has run that line, the user plays to the banner and runs the tests.
  new_user "$out" || play=$?
  in_system_as player 'cd pelmora && scripts/play' >"$out/play.log" 2>&1 || play=$?
  play_line="play: $(banner_in "$out/play.log")exit $play ($((SECONDS - t)) s)"
  in_system_as player 'cd pelmora && scripts/test' >"$out/test.log" 2>&1 || test=$?
  if [ -n "$archive" ]; then
    # The suite's end-to-end tests, in the user's Release build, against the programs archive_play unpacked.
    in_system_as player "cd pelmora && . scripts/lib/common.sh && . scripts/lib/suite.sh && . scripts/lib/systems.sh &&
      archive_e2e /opt/$(basename "$archive" .tar.gz)" >"$out/archive-e2e.log" 2>&1 || test=1
  fi
  if [ -n "${PELMORA_SYSTEMS_THEN:-}" ]; then
    in_system "cd /home/player/pelmora && $PELMORA_SYSTEMS_THEN" >"$out/then.log" 2>&1 || then_status=$?
    play_line+="; then: exit $then_status"
    cp -r "$root/home/player/pelmora/build/bench-results" "$out/" 2>/dev/null || true
  fi
  [ "$play" -eq 0 ] && [ "$test" -eq 0 ] && [ "$archived" -eq 0 ] && [ "$then_status" -eq 0 ] || verdict=FAIL
  {
    printf '%s: %s; g++ %s, CMake %s; ' "$title" "$verdict" "$(in_system 'g++ -dumpfullversion' 2>/dev/null)" \
      "$(in_system "cmake --version | sed -n '1s/.* //p'" 2>/dev/null)"
    echo "${archive_line:+$archive_line; }$play_line; $((SECONDS - start)) s"
  } >"$out/line"
  # Under it, the summaries scripts/test and the archive's end-to-end tests wrote.
  cp "$root/home/player/pelmora/build/summary.txt" "$out/test-summary.txt" 2>/dev/null ||
    echo "scripts/test wrote no summary (see test.log)" >"$out/test-summary.txt"
  cp "$root/home/player/pelmora/build/archive-e2e-summary.txt" "$out/" 2>/dev/null || true
  # What was installed when, for a look at where the time went.
  cp "$root/var/log/dpkg.log" "$out/" 2>/dev/null || true
}

# On an interrupt: mmdebstrap, told to stop, ends the running system's processes, unmounts it and removes it.
systems_interrupted() {
  trap '' INT TERM
  echo "scripts/systems: interrupted${current:+ during $current}; its system is removed" >&2
  if [ -n "$child" ]; then
    pkill -TERM -P "$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
  fi
  rm -f "$bundle"
}

# The systems named on the command line, each RELEASE or RELEASE:ARCH, checked; by default every release but this
# machine's own, for its architecture. Sets systems.
systems=()
choose_systems() {
  local system release architecture host
  for system in "$@"; do
    release=$(system_release "$system")
    architecture=$(system_architecture "$system")
    case " $known_releases " in
      *" $release "*) ;;
      *) systems_fail "unknown release '$release' in '$system'; known: $known_releases" 2 ;;
    esac
    case " $known_architectures " in
      *" $architecture "*) ;;
      *) systems_fail "unknown architecture '$architecture' in '$system'; known: $known_architectures" 2 ;;
    esac
    # trixie:amd64 on an amd64 machine is plain trixie.
    [ "$architecture" != "$host_architecture" ] || system=$release
    systems+=("$system")
  done
  host=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  if [ ${#systems[@]} -eq 0 ]; then
    for release in $known_releases; do
      [ "$release" = "$host" ] || systems+=("$release")
    done
  fi
}

# systems_main ONLY SYSTEM...: ONLY is "archive" (--archive-only) or empty.
systems_main() {
  local only=$1
  shift
  if [ "$only" = archive ] && [ -z "${PELMORA_SYSTEMS_ARCHIVES:-}" ]; then
    systems_fail "--archive-only plays the Linux archives: set PELMORA_SYSTEMS_ARCHIVES" 2
  fi
  choose_systems "$@"
  local archive system
  check_systems_setup
  if [ -n "${PELMORA_SYSTEMS_ARCHIVES:-}" ]; then
    [ -d "$PELMORA_SYSTEMS_ARCHIVES" ] || systems_fail "PELMORA_SYSTEMS_ARCHIVES=$PELMORA_SYSTEMS_ARCHIVES: no such folder"
    PELMORA_SYSTEMS_ARCHIVES=$(cd "$PELMORA_SYSTEMS_ARCHIVES" && pwd)
  fi

  local out
  out=${PELMORA_SYSTEMS_OUT:-build-systems}
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  local bundle
  bundle=$(mktemp --suffix=.bundle)
  git bundle create -q "$bundle" HEAD
  git diff --quiet HEAD || echo "Uncommitted changes are not tested: the systems clone commit $(git rev-parse --short HEAD)"

  local current="" status=0 summaries=() folder child="" inside summary
  trap 'systems_interrupted; exit 130' INT
  trap 'systems_interrupted; exit 143' TERM
  for system in "${systems[@]}"; do
    current=$system
    folder=$(system_folder "$system")
    local start=$SECONDS
    rm -rf "${out:?}/$folder"
    mkdir -p "$out/$folder"
    if [ "$only" = archive ]; then
      echo "== $system: the Linux archive alone, in a fresh system (logs: $out/$folder)"
    else
      echo "== $system: a new user cloning $(git rev-parse --short HEAD), scripts/play, scripts/test in a fresh system (logs: $out/$folder)"
    fi
    # Its result is in OUT/line: the hook passes, so that the packages it downloaded are kept.
    inside=$(in_hook inside_release "$system" ROOT "$out/$folder" "$bundle" ${only:+"$only"})
    # In the background, so that a signal's trap runs at once.
    in_new_system "$system" "$inside || true" >"$out/$folder/system.log" 2>&1 &
    child=$!
    wait "$child" || true
    child=""
    [ -f "$out/$folder/line" ] ||
      echo "$(system_title "$system"): FAIL; the system could not be made (see $out/$folder/system.log)" >"$out/$folder/line"
    grep -q ": PASS; " "$out/$folder/line" || status=1
    # The system's summary: its line, and under it those of its tests.
    {
      cat "$out/$folder/line"
      for summary in test-summary.txt archive-e2e-summary.txt; do
        [ ! -f "$out/$folder/$summary" ] || sed 's/^/  /' "$out/$folder/$summary"
      done
    } >"$out/$folder/summary.txt"
    cat "$out/$folder/summary.txt"
    summaries+=("$out/$folder/summary.txt")
    echo "== $system: $((SECONDS - start)) s"
  done
  current=""
  rm -f "$bundle"
  echo "== Systems"
  cat "${summaries[@]}"
  return "$status"
}
