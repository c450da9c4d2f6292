# systems.sh -- scripts/systems: minimal Debian systems made once and kept, and this commit played and tested in
# a throwaway overlay on each. Sourced after common.sh, not run.
# shellcheck shell=bash

known_releases="bookworm trixie sid"
systems_cache=${PELMORA_SYSTEMS_CACHE:-/var/cache/pelmora/systems}

systems_fail() {
  echo "scripts/systems: $*" >&2
  exit 1
}

release_number() {
  case "$1" in
    bookworm) echo 12 ;;
    trixie) echo 13 ;;
    sid) echo unstable ;;
  esac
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

# make_system RELEASE ARCHIVE: the minimal system for RELEASE in the cache, made unless a whole one is there.
make_system() {
  local release=$1 archive=$2 dir base log start=$SECONDS
  dir=$systems_cache/$release
  base=$dir/base
  [ -f "$base/.pelmora-system" ] && return 0
  mkdir -p "$dir"
  remove_tree "$base.new" || return 1
  log=$dir/make.log
  echo "== $release: making a minimal system in $base (log: $log)"
  local valid=()
  [ "$release" != sid ] || valid=(--aptopt='Acquire::Check-Valid-Until "false"')
  # Each in a mount namespace of its own: whatever it mounts in the new system goes when it ends, however it ends.
  if command -v mmdebstrap >/dev/null || ensure_packages mmdebstrap >/dev/null 2>&1; then
    unshare --mount --propagation private -- mmdebstrap --variant=minbase --include=git,ca-certificates \
      "${valid[@]}" "$release" "$base.new" "$archive" >"$log" 2>&1 ||
      { remove_tree "$base.new"; echo "scripts/systems: could not make the $release system; see $log" >&2; return 1; }
  else
    ensure_packages debootstrap >/dev/null
    unshare --mount --propagation private -- debootstrap --variant=minbase --include=git,ca-certificates \
      "$release" "$base.new" "$archive" >"$log" 2>&1 ||
      { remove_tree "$base.new"; echo "scripts/systems: could not make the $release system; see $log" >&2; return 1; }
    # Unstable's Release may be past its Valid-Until date on a mirror that is a snapshot; these throwaway
    # systems accept it (mmdebstrap writes the same from --aptopt).
    [ "$release" != sid ] || echo 'Acquire::Check-Valid-Until "false";' >"$base.new/etc/apt/apt.conf.d/99mmdebstrap"
  fi
  # Daemons started by package scripts would outlive the run: policy-rc.d refuses them all.
  printf '#!/bin/sh\n# No daemons in this throwaway system.\nexit 101\n' >"$base.new/usr/sbin/policy-rc.d"
  chmod 755 "$base.new/usr/sbin/policy-rc.d"
  date -u +%FT%TZ >"$base.new/.pelmora-system"
  mv "$base.new" "$base"
  echo "== $release: made in $((SECONDS - start)) s"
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

# in_system COMMAND: runs a bash command line as root in the system, in a plain login environment. Waited for
# in the background, so that an interrupt or TERM is handled at once, not when the command ends. The system is
# thrown away afterwards, so the suite may install and remove the package there for real.
in_system() {
  chroot "$inside_root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin PELMORA_SYSTEM_TESTS=1 \
    ${PELMORA_SFML_SOURCE:+PELMORA_SFML_SOURCE=/root/SFML-2.6.2.tar.gz} /bin/bash -c "$1" &
  wait $!
}

# inside_release RELEASE RUN OUT BUNDLE: the release's system with a fresh overlay on it at RUN/root; this commit
# (from the git bundle) cloned into root's home, played to the banner and tested. Writes OUT/play.log,
# OUT/test.log, OUT/result and the .deb the suite built.
inside_release() {
  local release=$1 run=$2 out=$3 bundle=$4 dir base root
  dir=$systems_cache/$release
  base=$dir/base
  root=$run/root
  inside_root=$root
  trap 'inside_cleanup' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  mkdir -p "$run/upper" "$run/work" "$root" "$dir/apt-archives/partial" "$out"
  inside_mount -t overlay overlay -o "lowerdir=$base,upperdir=$run/upper,workdir=$run/work" "$root"
  # Packages downloaded once serve every later run.
  mkdir -p "$root/var/cache/apt/archives"
  inside_mount --bind "$dir/apt-archives" "$root/var/cache/apt/archives"
  inside_mount -t proc proc "$root/proc"
  inside_mount --bind /sys "$root/sys"
  inside_mount --bind /dev "$root/dev"
  inside_mount --bind /dev/pts "$root/dev/pts"
  inside_mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  cp "$bundle" "$root/root/pelmora.bundle"
  [ -z "${PELMORA_SFML_SOURCE:-}" ] || cp "$PELMORA_SFML_SOURCE" "$root/root/SFML-2.6.2.tar.gz"

  local start=$SECONDS play=0 test=0 t
  in_system 'cd /root && git -c advice.detachedHead=false clone -q pelmora.bundle pelmora && rm pelmora.bundle' >"$out/clone.log" 2>&1 ||
    { echo "clone=failed" >"$out/result"; return 1; }
  t=$SECONDS
  in_system 'cd /root/pelmora && scripts/play' >"$out/play.log" 2>&1 || play=$?
  echo "play_status=$play play_time=$((SECONDS - t))" >"$out/result"
  t=$SECONDS
  in_system 'cd /root/pelmora && scripts/test' >"$out/test.log" 2>&1 || test=$?
  {
    echo "test_status=$test test_time=$((SECONDS - t)) time=$((SECONDS - start))"
    echo "compiler=$(in_system 'g++ -dumpfullversion' 2>/dev/null || echo unknown)"
    echo "cmake=$(in_system "cmake --version | sed -n '1s/.* //p'" 2>/dev/null || echo unknown)"
  } >>"$out/result"
  if [ -n "${PELMORA_SYSTEMS_THEN:-}" ]; then
    t=$SECONDS
    in_system "cd /root/pelmora && $PELMORA_SYSTEMS_THEN" >"$out/then.log" 2>&1 || echo "then_status=$?" >>"$out/result"
    cp -r "$root/root/pelmora/build/bench-results" "$out/" 2>/dev/null || true
    echo "then_time=$((SECONDS - t))" >>"$out/result"
  fi
  local deb
  for deb in "$root"/root/pelmora/build/tests/package/deb/pelmora_*.deb; do
    [ -f "$deb" ] || continue
    # pelmora_1.0.0_amd64.deb -> pelmora_1.0.0_amd64.trixie.deb
    cp "$deb" "$out/../$(basename "$deb" .deb).$release.deb"
  done
  [ "$play" -eq 0 ] && [ "$test" -eq 0 ]
}

# ---- Outside ----

# result_value OUT KEY: KEY's value in OUT/result ("key=value" words).
result_value() {
  [ -f "$1/result" ] || return 0
  tr ' ' '\n' <"$1/result" | sed -n "s/^$2=//p" | tail -n 1
}

# The one line for RELEASE from OUT/result and the suite's summary in OUT/test.log.
release_line() {
  local release=$1 out=$2 verdict=FAIL sfml legs banner
  local play_status play_time test_status time compiler cmake
  play_status=$(result_value "$out" play_status)
  play_time=$(result_value "$out" play_time)
  test_status=$(result_value "$out" test_status)
  time=$(result_value "$out" time)
  compiler=$(result_value "$out" compiler)
  cmake=$(result_value "$out" cmake)
  [ "$play_status" = 0 ] && [ "$test_status" = 0 ] && verdict=PASS
  sfml=$(sed -n 's/^build: configured and built on \(.*\) in [0-9]* s$/\1/p' "$out/test.log" 2>/dev/null | head -n 1)
  banner=$(sed -n 's/^Game over: you \(.*\)/\1/p' "$out/play.log" 2>/dev/null | head -n 1)
  legs=$(sed -n '/^== Summary/,$p' "$out/test.log" 2>/dev/null |
    sed -n -e 's/^\(.*\): [0-9]* tests on SFML [0-9.]* (source, static): \([0-9]*\) passed, \([0-9]*\) failed, \([0-9]*\) skipped (.*/\1 (SFML source) \2\/\3\/\4/p' \
      -e 's/^\(.*\): [0-9]* tests on .*: \([0-9]*\) passed, \([0-9]*\) failed, \([0-9]*\) skipped (.*/\1 \2\/\3\/\4/p' |
    sed 's/ (address, undefined[^)]*)//' | paste -sd, - | sed 's/,/, /g')
  echo "$release ($(release_number "$release")): $verdict; ${sfml:-SFML ?}, g++ ${compiler:-?}, CMake ${cmake:-?};" \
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
  [ -z "$current" ] || remove_tree "$systems_cache/$current/run" || true
  rm -f "$bundle"
}

systems_main() {
  local releases=() release host
  for release in "$@"; do
    case " $known_releases " in
      *" $release "*) releases+=("$release") ;;
      *) systems_fail "unknown release '$release'; known: $known_releases" ;;
    esac
  done
  host=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  if [ ${#releases[@]} -eq 0 ]; then
    for release in $known_releases; do
      [ "$release" = "$host" ] || releases+=("$release")
    done
  fi
  [ "$(id -u)" -eq 0 ] || systems_fail "must run as root: it makes systems, mounts into them and chroots (CI runs as root)"
  if ! command -v unshare >/dev/null || ! command -v findmnt >/dev/null; then
    systems_fail "needs unshare and findmnt (util-linux)"
  fi

  local archive
  archive=$(host_archive)
  [ -n "$archive" ] || systems_fail "no Debian archive in this machine's apt sources (/etc/apt/sources.list*)"
  local probe
  probe=$(mktemp)
  for release in "${releases[@]}"; do
    if ! timeout 60 /usr/lib/apt/apt-helper download-file "$archive/dists/$release/Release" "$probe" >/dev/null 2>&1; then
      rm -f "$probe"
      systems_fail "the archive $archive cannot be reached (no $archive/dists/$release/Release)"
    fi
  done
  rm -f "$probe"
  if [ -n "${PELMORA_SFML_SOURCE:-}" ] && [ ! -f "$PELMORA_SFML_SOURCE" ]; then
    systems_fail "PELMORA_SFML_SOURCE=$PELMORA_SFML_SOURCE: no such file (the SFML 2.6.2 source tarball)"
  fi

  local out
  out=${PELMORA_SYSTEMS_OUT:-build-systems}
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  local bundle
  bundle=$(mktemp --suffix=.bundle)
  git bundle create -q "$bundle" HEAD
  git diff --quiet HEAD || echo "Uncommitted changes are not tested: the systems clone commit $(git rev-parse --short HEAD)"

  local current="" status=0 lines=()
  # On an interrupt the running release's namespace unmounts everything and ends its processes; what is left
  # here is its overlay's folder.
  local child=""
  trap 'systems_interrupted; exit 130' INT
  trap 'systems_interrupted; exit 143' TERM
  for release in "${releases[@]}"; do
    current=$release
    if ! make_system "$release" "$archive"; then
      lines+=("$release ($(release_number "$release")): FAIL; could not make the system (see $systems_cache/$release/make.log)")
      status=1
      continue
    fi
    local run=$systems_cache/$release/run start=$SECONDS
    remove_tree "$run" || systems_fail "remove $run by hand once nothing is mounted below it"
    rm -rf "${out:?}/$release"
    echo "== $release: cloning $(git rev-parse --short HEAD), scripts/play, scripts/test (logs: $out/$release)"
    # In the background, so that a signal's trap runs at once; unshare's own process ignores INT and TERM.
    unshare --mount --pid --fork --propagation private --kill-child=TERM -- "$PWD/scripts/systems" --inside \
      "$release" "$run" "$out/$release" "$bundle" &
    child=$!
    wait "$child" || status=1
    child=""
    remove_tree "$run" || status=1
    lines+=("$(release_line "$release" "$out/$release")")
    echo "${lines[-1]}"
    sed -n '/^== Summary/,$p' "$out/$release/test.log" 2>/dev/null | sed "s/^/  $release: /"
    echo "== $release: $((SECONDS - start)) s"
  done
  current=""
  rm -f "$bundle"
  echo "== Systems"
  printf '%s\n' "${lines[@]}"
  return "$status"
}
