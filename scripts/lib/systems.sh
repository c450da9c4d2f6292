# systems.sh -- scripts/systems: minimal Debian systems made once and kept, and this commit played and tested in
# a throwaway overlay on each. Sourced after common.sh, not run.
# shellcheck shell=bash

known_releases="bookworm trixie sid"
known_architectures="amd64 arm64"
systems_cache=${PELMORA_SYSTEMS_CACHE:-/var/cache/pelmora/systems}
# This machine's architecture, set by scripts/systems once it has read its arguments.
host_architecture=""

# systems_fail MESSAGE [STATUS]: one line, and exit STATUS (default 1; 2 for a bad argument, as every script).
systems_fail() {
  echo "scripts/systems: $1" >&2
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

# Debian's name for an architecture, its GNU triplet and qemu's name for its processor.
architecture_triplet() {
  case "$1" in
    amd64) echo x86_64-linux-gnu ;;
    arm64) echo aarch64-linux-gnu ;;
  esac
}
architecture_qemu() {
  case "$1" in
    amd64) echo x86_64 ;;
    arm64) echo aarch64 ;;
  esac
}

# A system's name: RELEASE for this machine's architecture, RELEASE:ARCH for another. Its folder in the cache and
# in the output: RELEASE, or RELEASE-ARCH.
system_release() { echo "${1%%:*}"; }
system_architecture() {
  case "$1" in
    *:*) echo "${1#*:}" ;;
    *) echo "$host_architecture" ;;
  esac
}
system_folder() {
  local architecture
  architecture=$(system_architecture "$1")
  if [ "$architecture" = "$host_architecture" ]; then
    system_release "$1"
  else
    echo "$(system_release "$1")-$architecture"
  fi
}
system_title() {
  local release architecture
  release=$(system_release "$1")
  architecture=$(system_architecture "$1")
  if [ "$architecture" = "$host_architecture" ]; then
    echo "$release ($(release_number "$release"))"
  else
    echo "$release:$architecture ($(release_number "$release"), $architecture)"
  fi
}

# Makes this machine run ARCH's programs through qemu-user: installs qemu-user-static and binfmt-support, mounts
# binfmt_misc and enables the interpreter, which the kernel keeps open (its "F" flag), so that it also serves
# programs in a chroot. Fails with one line that says what is missing.
ensure_emulation() {
  local architecture=$1 qemu
  qemu=$(architecture_qemu "$architecture")
  if ! ensure_packages qemu-user-static binfmt-support arch-test >/dev/null 2>&1; then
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

# The Debian archive this machine's apt uses: the URI listed for its own release's main suite, from one-line
# and deb822 sources alike; failing that, the first listed URI ending in /debian.
host_archive() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ ! -f "$file" ] || { cat "$file"; echo; }
  done |
    awk -v suite="$codename" '
      function pick(uri) { sub(/\/+$/, "", uri); if (best == "" && uri ~ /\/debian$/) fallback = fallback == "" ? uri : fallback; return uri }
      /^[ \t]*#/ { next }
      /^deb[ \t]/ {
        sub(/\[[^]]*\]/, "")
        if ($3 == suite && best == "") best = pick($2); else pick($2)
        next
      }
      /^URIs:/ { uris = $2 }
      /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == suite && best == "") best = pick(uris); pick(uris) }
      /^[ \t]*$/ { uris = "" }
      END { print (best != "" ? best : fallback) }'
}

# True when DIR has a mount on it or anywhere below it (in this mount namespace).
mounted_below() {
  local dir
  dir=$(realpath -m "$1")
  findmnt -rn -o TARGET | awk -v d="$dir" '$0 == d || index($0, d "/") == 1 { found = 1 } END { exit !found }'
}

# Removes DIR, but never through a mount: refuses while anything is mounted on or below it, and stays on its
# file system.
remove_tree() {
  [ -e "$1" ] || return 0
  if mounted_below "$1"; then
    echo "scripts/systems: not removing $1: something is still mounted below it (findmnt -R $1)" >&2
    return 1
  fi
  rm -rf --one-file-system "$1"
}

# system_recipe RELEASE ARCHITECTURE [PACKAGE...]: what a made system is made of, kept in its .pelmora-system.
system_recipe() {
  local release=$1 architecture=$2
  shift 2
  echo "recipe=$release $architecture $(IFS=,; echo "$*")"
}

# system_mark FOLDER RELEASE ARCHITECTURE [PACKAGE...]: FOLDER is a whole system, made of these.
system_mark() {
  local folder=$1
  shift
  printf 'made=%s\n%s\n' "$(date -u +%FT%TZ)" "$(system_recipe "$@")" >"$folder/.pelmora-system"
}

# system_current FOLDER RELEASE ARCHITECTURE [PACKAGE...]: true when FOLDER holds a whole system made of just
# these. One made by an older script, with other packages, is not: it is made anew.
system_current() {
  local folder=$1
  shift
  [ -f "$folder/.pelmora-system" ] && grep -qxF "$(system_recipe "$@")" "$folder/.pelmora-system"
}

# debootstrap_system RELEASE ARCHITECTURE FOLDER ARCHIVE LOG [PACKAGE...]: a minimal system with the packages, made
# in FOLDER.new and moved to FOLDER once whole, unless a current one is there (see system_current).
debootstrap_system() {
  local release=$1 architecture=$2 folder=$3 archive=$4 log=$5
  shift 5
  local packages
  packages=$(IFS=,; echo "$*")
  system_current "$folder" "$release" "$architecture" "$@" && return 0
  mkdir -p "$(dirname "$folder")"
  remove_tree "$folder.new" || return 1
  remove_tree "$folder" || return 1
  local valid=()
  [ "$release" != sid ] || valid=(--aptopt='Acquire::Check-Valid-Until "false"')
  # Each in a mount namespace of its own: whatever it mounts in the new system goes when it ends, however it ends.
  if command -v mmdebstrap >/dev/null || ensure_packages mmdebstrap >/dev/null 2>&1; then
    unshare --mount --propagation private -- mmdebstrap --variant=minbase --architectures="$architecture" \
      --include="$packages" "${valid[@]}" "$release" "$folder.new" "$archive" >"$log" 2>&1 ||
      { remove_tree "$folder.new"; return 1; }
  elif [ "$architecture" = "$host_architecture" ]; then
    ensure_packages debootstrap >/dev/null
    unshare --mount --propagation private -- debootstrap --variant=minbase --include="$packages" \
      "$release" "$folder.new" "$archive" >"$log" 2>&1 ||
      { remove_tree "$folder.new"; return 1; }
    # Unstable's Release may be past its Valid-Until date on a mirror that is a snapshot; these throwaway
    # systems accept it (mmdebstrap writes the same from --aptopt).
    [ "$release" != sid ] || echo 'Acquire::Check-Valid-Until "false";' >"$folder.new/etc/apt/apt.conf.d/99mmdebstrap"
  else
    echo "mmdebstrap is needed to make a system for another architecture, and it does not install here" >"$log"
    return 1
  fi
  # Daemons started by package scripts would outlive the run: policy-rc.d refuses them all.
  printf '#!/bin/sh\n# No daemons in this throwaway system.\nexit 101\n' >"$folder.new/usr/sbin/policy-rc.d"
  chmod 755 "$folder.new/usr/sbin/policy-rc.d"
  system_mark "$folder.new" "$release" "$architecture" "$@"
  mv "$folder.new" "$folder"
}

# make_system SYSTEM ARCHIVE: the minimal system in the cache, made unless a whole one is there. A system of
# another architecture comes with a toolchain: this machine's own system of that release with the cross compiler
# for it, which builds in a minute what the emulated compiler builds in an hour, and an X server that draws at
# this machine's speed for the tests (see inside_toolchain).
make_system() {
  local system=$1 archive=$2 release architecture dir start=$SECONDS toolchain_packages base_packages
  release=$(system_release "$system")
  architecture=$(system_architecture "$system")
  dir=$systems_cache/$(system_folder "$system")
  base_packages=(git ca-certificates)
  if [ "$architecture" != "$host_architecture" ]; then
    ensure_emulation "$architecture" || return 1
    toolchain_packages=("g++-$(architecture_triplet "$architecture")" xvfb libgl1-mesa-dri)
    if ! system_current "$dir/toolchain" "$release" "$host_architecture" "${toolchain_packages[@]}"; then
      echo "== $system: making the $host_architecture toolchain that cross-builds for it in $dir/toolchain"
      debootstrap_system "$release" "$host_architecture" "$dir/toolchain" "$archive" "$dir/make-toolchain.log" \
        "${toolchain_packages[@]}" ||
        { echo "scripts/systems: could not make the toolchain for $system; see $dir/make-toolchain.log" >&2; return 1; }
    fi
  fi
  system_current "$dir/base" "$release" "$architecture" "${base_packages[@]}" && return 0
  echo "== $system: making a minimal system in $dir/base (log: $dir/make.log)"
  debootstrap_system "$release" "$architecture" "$dir/base" "$archive" "$dir/make.log" "${base_packages[@]}" ||
    { echo "scripts/systems: could not make the $system system; see $dir/make.log" >&2; return 1; }
  echo "== $system: made in $((SECONDS - start)) s"
}

# ---- Inside a private mount and process namespace: everything mounted, and every process started, ends with it.

inside_mounts=()
inside_root=""

inside_mount() {
  local target=${*: -1}
  mount "$@"
  inside_mounts+=("$target")
}

# Ends every process in the namespace but this one, then unmounts, innermost first.
inside_cleanup() {
  kill -KILL -1 2>/dev/null || true
  wait 2>/dev/null || true
  local i
  for ((i = ${#inside_mounts[@]} - 1; i >= 0; i--)); do
    umount "${inside_mounts[i]}" 2>/dev/null || umount -l "${inside_mounts[i]}" || true
  done
  inside_mounts=()
}

# The compilers the system's builds use: none (its own) unless it runs emulated (see inside_toolchain).
inside_compilers=()

# Where a system's scripts find the offline copy of SFML's source (PELMORA_SFML_SOURCE): a folder or a .tar.gz,
# as it was given.
sfml_source_inside() {
  if [ -d "$PELMORA_SFML_SOURCE" ]; then
    echo /root/SFML-source
  else
    echo /root/SFML-source.tar.gz
  fi
}

# in_system COMMAND: runs a bash command line as root in the system, in a plain login environment. Waited for
# in the background, so that an interrupt or TERM is handled at once, not when the command ends. The system is
# thrown away afterwards, so the suite may install and remove the package there for real.
in_system() {
  chroot "$inside_root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "${inside_compilers[@]}" \
    ${PELMORA_SFML_SOURCE:+PELMORA_SFML_SOURCE="$(sfml_source_inside)"} \
    ${PELMORA_TEST_LEAVE_OUT:+PELMORA_TEST_LEAVE_OUT="$PELMORA_TEST_LEAVE_OUT"} /bin/bash -c "$1" &
  wait $!
}

# inside_toolchain TOOLCHAIN ARCH: an emulated system's compiler is emulated too, and builds the suite in about an
# hour where this machine's cross compiler for ARCH takes minutes; its X server, emulated, would spend the
# emulator's time on drawing that is no part of the programs under test. The toolchain (this machine's own system of
# the release, with that cross compiler and Xvfb) goes in at /opt/cross-toolchain, with its loader and libraries
# where this machine's programs look for them; CC and CXX name its compilers, PELMORA_XVFB its X server. Everything
# else the system runs is its own.
inside_toolchain() {
  local toolchain=$1 architecture=$2 triplet host_triplet loader
  triplet=$(architecture_triplet "$architecture")
  host_triplet=$(architecture_triplet "$host_architecture")
  mkdir -p "$inside_root/opt/cross-toolchain"
  inside_mount --bind -o ro "$toolchain" "$inside_root/opt/cross-toolchain"
  for loader in "$toolchain"/usr/lib64/ld-linux* "$toolchain"/usr/lib/ld-linux*; do
    [ -e "$loader" ] || continue
    loader=${loader#"$toolchain"}
    mkdir -p "$inside_root$(dirname "$loader")"
    [ -e "$inside_root$loader" ] || ln -s "/opt/cross-toolchain$loader" "$inside_root$loader"
  done
  [ -e "$inside_root/lib64" ] || ln -s usr/lib64 "$inside_root/lib64"
  ln -s "/opt/cross-toolchain/usr/lib/$host_triplet" "$inside_root/usr/lib/$host_triplet"
  # The cross C library's link scripts name its files by their absolute paths.
  [ ! -d "$toolchain/usr/$triplet" ] || ln -s "/opt/cross-toolchain/usr/$triplet" "$inside_root/usr/$triplet"
  inside_compilers=(CC="/opt/cross-toolchain/usr/bin/$triplet-gcc" CXX="/opt/cross-toolchain/usr/bin/$triplet-g++"
    PELMORA_XVFB=/opt/cross-toolchain/usr/bin/Xvfb)
}

# inside_enter SYSTEM RUN BUNDLE: the system with a fresh overlay on it at RUN/root, everything mounted that its
# programs need, this commit (from the git bundle) and the offline copy of SFML's source in root's home. Undone
# when the namespace's shell exits.
inside_enter() {
  local system=$1 run=$2 bundle=$3 architecture dir base root
  architecture=$(system_architecture "$system")
  dir=$systems_cache/$(system_folder "$system")
  base=$dir/base
  root=$run/root
  inside_root=$root
  trap 'inside_cleanup' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  mkdir -p "$run/upper" "$run/work" "$root" "$dir/apt-archives/partial"
  inside_mount -t overlay overlay -o "lowerdir=$base,upperdir=$run/upper,workdir=$run/work" "$root"
  # Packages downloaded once serve every later run.
  mkdir -p "$root/var/cache/apt/archives"
  inside_mount --bind "$dir/apt-archives" "$root/var/cache/apt/archives"
  inside_mount -t proc proc "$root/proc"
  inside_mount --bind /sys "$root/sys"
  inside_mount --bind /dev "$root/dev"
  inside_mount --bind /dev/pts "$root/dev/pts"
  inside_mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
  [ "$architecture" = "$host_architecture" ] || inside_toolchain "$dir/toolchain" "$architecture"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  # The system is thrown away: dpkg need not wait for its writes to reach the disk, nor man-db rebuild its index
  # after every install (slow where the system runs emulated). Neither changes what is installed.
  echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/throwaway-system"
  echo 'man-db man-db/auto-update boolean false' | chroot "$root" debconf-set-selections
  cp "$bundle" "$root/root/pelmora.bundle"
  [ -z "${PELMORA_SFML_SOURCE:-}" ] || cp -r "$PELMORA_SFML_SOURCE" "$root$(sfml_source_inside)"
}

# The commit, cloned into root's home in the system.
inside_clone() {
  in_system 'cd /root && git -c advice.detachedHead=false clone -q pelmora.bundle pelmora && rm pelmora.bundle'
}

# The processor of the Linux archive a system plays (scripts/linux-archives makes them for these), or "".
archive_processor() {
  case "$(system_architecture "$1")" in
    amd64) echo x86_64 ;;
    arm64) echo aarch64 ;;
  esac
}

# The Linux archive for the system in PELMORA_SYSTEMS_ARCHIVES, or "".
archive_for() {
  local processor
  processor=$(archive_processor "$1")
  [ -n "${PELMORA_SYSTEMS_ARCHIVES:-}" ] && [ -n "$processor" ] || return 0
  compgen -G "$PELMORA_SYSTEMS_ARCHIVES/pelmora-*-linux-$processor.tar.gz" | head -n 1 || true
}

# inside_archive ARCHIVE: the Linux archive and the xdrive built with it copied into the system, and played there
# (archive_play) before anything else is installed.
inside_archive() {
  local archive=$1 processor
  processor=$(basename "$archive" .tar.gz)
  processor=${processor##*-}
  mkdir -p "$inside_root/root/archive"
  cp "$archive" "$(dirname "$archive")/tools/$processor/xdrive" "$inside_root/root/archive/"
  in_system "cd /root/pelmora && . scripts/lib/common.sh && . scripts/lib/systems.sh &&
    archive_play /root/archive/$(basename "$archive") /root/archive/xdrive"
}

# inside_archive_e2e ARCHIVE: the suite's end-to-end tests, in the system's Release build, against the programs
# archive_play unpacked.
inside_archive_e2e() {
  in_system "cd /root/pelmora && . scripts/lib/common.sh && . scripts/lib/suite.sh && . scripts/lib/systems.sh &&
    archive_e2e /opt/$(basename "$1" .tar.gz)"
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
  # shellcheck disable=SC2086
  ensure_packages $packages xvfb libxtst6 || return 1
  (cd /tmp && play_headless "$xdrive" /root/archive-shots "$folder/pelmora")
}

# archive_e2e FOLDER: the end-to-end tests of the Release build in build/ against the programs in FOLDER.
archive_e2e() {
  local folder=$1 status=0
  PELMORA_GAME_PROGRAM=$folder/game PELMORA_DEMO_PROGRAM=$folder/demo PELMORA_PROGRAMS_SFML=2.6 \
    suite_sfml="SFML 2.6.2 (source, static) of $(basename "$folder")" \
    run_suite "End-to-end on the Linux archive" build -L '^e2e$' -j$((3 * $(nproc))) || status=1
  print_summary
  return "$status"
}

# inside_release SYSTEM RUN OUT BUNDLE [archive]: this commit cloned into root's home of the system, played to the
# banner and tested; with PELMORA_SYSTEMS_ARCHIVES, the Linux archive played there first and the end-to-end tests
# run against it last; with "archive", the archive alone. Writes OUT/play.log, OUT/test.log, OUT/archive.log,
# OUT/archive-e2e.log and OUT/result.
inside_release() {
  local system=$1 run=$2 out=$3 bundle=$4 only=${5:-} release root archive
  release=$(system_release "$system")
  root=$run/root
  mkdir -p "$out"
  inside_enter "$system" "$run" "$bundle"
  local start=$SECONDS play=0 test=0 archived=0 t
  inside_clone >"$out/clone.log" 2>&1 || { echo "clone=failed" >"$out/result"; return 1; }
  : >"$out/result"
  archive=$(archive_for "$system")
  if [ -n "${PELMORA_SYSTEMS_ARCHIVES:-}" ] && [ -n "$(archive_processor "$system")" ] && [ -z "$archive" ]; then
    echo "archive_status=missing archive_time=0" >>"$out/result"
    archived=1
  elif [ -n "$archive" ]; then
    t=$SECONDS
    inside_archive "$archive" >"$out/archive.log" 2>&1 || archived=$?
    echo "archive_status=$archived archive_time=$((SECONDS - t))" >>"$out/result"
  fi
  if [ "$only" = archive ]; then
    echo "time=$((SECONDS - start))" >>"$out/result"
    [ "$archived" -eq 0 ]
    return
  fi
  t=$SECONDS
  in_system 'cd /root/pelmora && scripts/play' >"$out/play.log" 2>&1 || play=$?
  echo "play_status=$play play_time=$((SECONDS - t))" >>"$out/result"
  t=$SECONDS
  in_system 'cd /root/pelmora && scripts/test' >"$out/test.log" 2>&1 || test=$?
  if [ -n "$archive" ]; then
    inside_archive_e2e "$archive" >"$out/archive-e2e.log" 2>&1 || test=1
  fi
  {
    echo "test_status=$test test_time=$((SECONDS - t)) time=$((SECONDS - start))"
    # shellcheck disable=SC2016 # CXX as the system sees it
    echo "compiler=$(in_system '"${CXX:-g++}" -dumpfullversion' 2>/dev/null || echo unknown)"
    echo "cmake=$(in_system "cmake --version | sed -n '1s/.* //p'" 2>/dev/null || echo unknown)"
  } >>"$out/result"
  if [ -n "${PELMORA_SYSTEMS_THEN:-}" ]; then
    t=$SECONDS
    in_system "cd /root/pelmora && $PELMORA_SYSTEMS_THEN" >"$out/then.log" 2>&1 || echo "then_status=$?" >>"$out/result"
    cp -r "$root/root/pelmora/build/bench-results" "$out/" 2>/dev/null || true
    echo "then_time=$((SECONDS - t))" >>"$out/result"
  fi
  # What was installed when, for a look at where the time went.
  cp "$root/var/log/dpkg.log" "$out/" 2>/dev/null || true
  [ "$play" -eq 0 ] && [ "$test" -eq 0 ] && [ "$archived" -eq 0 ]
}

# ---- Outside ----

# result_value OUT KEY: KEY's value in OUT/result ("key=value" words).
result_value() {
  [ -f "$1/result" ] || return 0
  tr ' ' '\n' <"$1/result" | sed -n "s/^$2=//p" | tail -n 1
}

# The one line for SYSTEM from OUT/result and the suite's summary in OUT/test.log.
release_line() {
  local system=$1 out=$2 verdict=FAIL sfml legs banner
  local play_status play_time test_status time compiler cmake
  play_status=$(result_value "$out" play_status)
  play_time=$(result_value "$out" play_time)
  test_status=$(result_value "$out" test_status)
  time=$(result_value "$out" time)
  compiler=$(result_value "$out" compiler)
  cmake=$(result_value "$out" cmake)
  local archive_status archive_time archive_banner archive_e2e archive=""
  archive_status=$(result_value "$out" archive_status)
  if [ -n "$archive_status" ]; then
    archive_time=$(result_value "$out" archive_time)
    archive_banner=$(sed -n 's/^Game over: you \(.*\)/\1/p' "$out/archive.log" 2>/dev/null | head -n 1)
    archive_e2e=$(sed -n 's/^End-to-end on the Linux archive: .*: \([0-9]*\) passed, \([0-9]*\) failed, \([0-9]*\) skipped (.*/\1\/\2\/\3/p' \
      "$out/archive-e2e.log" 2>/dev/null | head -n 1)
    archive="Linux archive: ${archive_banner:+you $archive_banner, }exit $archive_status ($archive_time s)${archive_e2e:+, end-to-end $archive_e2e}; "
  fi
  if [ -z "$play_status" ] && [ -z "$test_status" ]; then
    # The archive alone.
    [ "$archive_status" = 0 ] && verdict=PASS
    echo "$(system_title "$system"): $verdict; ${archive:-no Linux archive for it; }${time:-?} s"
    return
  fi
  [ "$play_status" = 0 ] && [ "$test_status" = 0 ] && [ "${archive_status:-0}" = 0 ] && verdict=PASS
  sfml=$(sed -n 's/^build: configured and built on \(.*\) in [0-9]* s$/\1/p' "$out/test.log" 2>/dev/null | head -n 1)
  banner=$(sed -n 's/^Game over: you \(.*\)/\1/p' "$out/play.log" 2>/dev/null | head -n 1)
  legs=$(sed -n '/^== Summary/,$p' "$out/test.log" 2>/dev/null |
    sed -n -e 's/^\(.*\): [0-9]* tests on SFML [0-9.]* (source, static): \([0-9]*\) passed, \([0-9]*\) failed, \([0-9]*\) skipped (.*/\1 (SFML source) \2\/\3\/\4/p' \
      -e 's/^\(.*\): [0-9]* tests on .*: \([0-9]*\) passed, \([0-9]*\) failed, \([0-9]*\) skipped (.*/\1 \2\/\3\/\4/p' \
      -e 's/^\(.*\) left out: .*/\1: left out/p' |
    sed 's/ ([^)]*every report fatal)//' | paste -sd, - | sed 's/,/, /g')
  echo "$(system_title "$system"): $verdict; ${sfml:-SFML ?}, g++ ${compiler:-?}, CMake ${cmake:-?}; $archive" \
    "play: ${banner:+you $banner, }exit ${play_status:-?} (${play_time:-?} s); tests passed/failed/skipped:" \
    "${legs:-none}; ${time:-?} s"
}

# On an interrupt: the running release's namespace ends its processes and unmounts what it mounted; its run's
# overlay folder is removed once nothing is mounted below it. The kept systems stay.
systems_interrupted() {
  trap '' INT TERM
  echo "scripts/systems: interrupted${current:+ during $current}; its mounts are undone and its run removed" >&2
  if [ -n "$child" ]; then
    pkill -TERM -P "$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
  fi
  [ -z "$current" ] || remove_tree "$systems_cache/$(system_folder "$current")/run" || true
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

# systems_main [--archive-only | --make-only] SYSTEM..., the option anywhere among the systems.
systems_main() {
  local only="" arg names=()
  for arg in "$@"; do
    case "$arg" in
      --archive-only | --make-only)
        [ -z "$only" ] || systems_fail "give one of --archive-only and --make-only" 2
        case "$arg" in
          --archive-only) only=archive ;;
          --make-only) only="make" ;;
        esac
        ;;
      *) names+=("$arg") ;;
    esac
  done
  if [ "$only" = archive ] && [ -z "${PELMORA_SYSTEMS_ARCHIVES:-}" ]; then
    systems_fail "--archive-only plays the Linux archives: set PELMORA_SYSTEMS_ARCHIVES" 2
  fi
  choose_systems "${names[@]}"
  [ "$(id -u)" -eq 0 ] || systems_fail "must run as root: it makes systems, mounts into them and chroots (CI runs as root)"
  if ! command -v unshare >/dev/null || ! command -v findmnt >/dev/null; then
    systems_fail "needs unshare and findmnt (util-linux)"
  fi

  local archive system
  archive=$(host_archive)
  [ -n "$archive" ] || systems_fail "no Debian archive in this machine's apt sources (/etc/apt/sources.list*)"
  local probe
  probe=$(mktemp)
  for system in "${systems[@]}"; do
    if ! timeout 60 /usr/lib/apt/apt-helper download-file "$archive/dists/$(system_release "$system")/Release" "$probe" >/dev/null 2>&1; then
      rm -f "$probe"
      systems_fail "the archive $archive cannot be reached (no $archive/dists/$(system_release "$system")/Release)"
    fi
  done
  rm -f "$probe"
  if [ -n "${PELMORA_SFML_SOURCE:-}" ]; then
    [ -e "$PELMORA_SFML_SOURCE" ] ||
      systems_fail "PELMORA_SFML_SOURCE=$PELMORA_SFML_SOURCE: no such folder or file (SFML 2.6.2's source)"
    PELMORA_SFML_SOURCE=$(realpath "$PELMORA_SFML_SOURCE")
  fi
  if [ -n "${PELMORA_SYSTEMS_ARCHIVES:-}" ] && [ "$only" != make ]; then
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

  local current="" status=0 lines=() folder
  # On an interrupt the running system's namespace unmounts everything and ends its processes; what is left
  # here is its overlay's folder.
  local child=""
  trap 'systems_interrupted; exit 130' INT
  trap 'systems_interrupted; exit 143' TERM
  for system in "${systems[@]}"; do
    current=$system
    folder=$(system_folder "$system")
    if ! make_system "$system" "$archive"; then
      lines+=("$(system_title "$system"): FAIL; could not make the system (see $systems_cache/$folder/make*.log)")
      status=1
      continue
    fi
    if [ "$only" = make ]; then
      lines+=("$(system_title "$system"): made, kept in $systems_cache/$folder")
      continue
    fi
    local run=$systems_cache/$folder/run start=$SECONDS
    remove_tree "$run" || systems_fail "remove $run by hand once nothing is mounted below it"
    rm -rf "${out:?}/$folder"
    if [ "$only" = archive ]; then
      echo "== $system: the Linux archive alone (logs: $out/$folder)"
    else
      echo "== $system: cloning $(git rev-parse --short HEAD), scripts/play, scripts/test (logs: $out/$folder)"
    fi
    # In the background, so that a signal's trap runs at once; unshare's own process ignores INT and TERM.
    unshare --mount --pid --fork --propagation private --kill-child=TERM -- "$PWD/scripts/systems" --inside \
      "$system" "$run" "$out/$folder" "$bundle" ${only:+"$only"} &
    child=$!
    wait "$child" || status=1
    child=""
    remove_tree "$run" || status=1
    lines+=("$(release_line "$system" "$out/$folder")")
    echo "${lines[-1]}"
    local log
    for log in test.log archive-e2e.log; do
      [ ! -f "$out/$folder/$log" ] || sed -n '/^== Summary/,$p' "$out/$folder/$log" | sed "s/^/  $system: /"
    done
    echo "== $system: $((SECONDS - start)) s"
  done
  current=""
  rm -f "$bundle"
  echo "== Systems"
  printf '%s\n' "${lines[@]}"
  return "$status"
}
