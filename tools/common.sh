# Shared by the build, test and demonstration scripts, and by the build
# tree's wine-exec.sh: where Wine is, how a prefix of ours is set up, and how
# a build tree is built.

uninstall_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The programs that ship: the uninstaller and the record file tool.
uninstall_program_targets=(UnInstall RecordTool)

# One line saying what the script is doing now, so that long stages (package
# installation, the first build, a first start of Wine) do not look stuck.
uninstall_say() {
  echo "$(basename "$0" .sh): $*"
}

# No Mono or Gecko installers: nothing we run needs them.
uninstall_wine_no_installers='mscoree,mshtml='

# uninstall_wine_environment ARCH PREFIX: exports what Wine needs to run the
# programs of build/ARCH (i686 or x86_64) in PREFIX. WINEDEBUG and
# WINEDLLOVERRIDES keep what the caller set (some tests set overrides).
uninstall_wine_environment() {
  local arch=$1
  # Wine wants an absolute prefix path.
  WINEPREFIX=$(realpath -m "$2")
  export WINEPREFIX
  if [ "$arch" = i686 ] && [ "${UNINSTALL_WOW64:-0}" = 1 ]; then
    # The 32-bit build in a 64-bit prefix, as on 64-bit Windows (WoW64):
    # the 32-bit loader with the prefix's 64-bit server.
    export WINEARCH=win64 WINELOADER=/usr/lib/wine/wine WINESERVER=/usr/lib/wine/wineserver64
  elif [ "$arch" = i686 ]; then
    export WINEARCH=win32 WINELOADER=/usr/lib/wine/wine WINESERVER=/usr/lib/wine/wineserver32
  else
    export WINEARCH=win64 WINELOADER=/usr/lib/wine/wine64 WINESERVER=/usr/lib/wine/wineserver64
  fi
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-$uninstall_wine_no_installers}
  # Under emulation a fault arrives as the wrong exception, and the
  # debugger Wine would start for it waits on a dialog: let a crash end.
  if [ "${UNINSTALL_EMULATED:-0}" = 1 ] && [[ "$WINEDLLOVERRIDES" != *winedbg* ]]; then
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winedbg.exe=d"
  fi
}

# uninstall_init_prefix: creates the prefix $WINEPREFIX where there is none
# yet, and returns once Wine has written it out and stopped. The display must
# be chosen before: Wine fixes it for the whole wineserver session.
uninstall_init_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  # A 64-bit prefix is made by the 64-bit loader, whatever runs in it later.
  local boot=$WINELOADER
  [ "$WINEARCH" != win64 ] || boot=/usr/lib/wine/wine64
  "$boot" wineboot.exe -i >/dev/null 2>&1
  # Without a window manager (Xvfb has none) Wine waits two seconds for one
  # whenever a managed window goes away; unmanaged windows do not.
  "$boot" reg.exe add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  "$WINESERVER" -w
}

# uninstall_fresh_prefix: stops whatever runs in $WINEPREFIX, removes it and
# creates it anew.
uninstall_fresh_prefix() {
  uninstall_stop_wine
  rm -rf "$WINEPREFIX"
  uninstall_init_prefix
}

# uninstall_program_files ARCH: the name of the Program Files folder that
# programs of build/ARCH install into: "Program Files (x86)" for the 32-bit
# build in a 64-bit prefix (WoW64, as on 64-bit Windows).
uninstall_program_files() {
  if [ "$1" = i686 ] && [ "${UNINSTALL_WOW64:-0}" = 1 ]; then
    echo 'Program Files (x86)'
  else
    echo 'Program Files'
  fi
}

# Ends the wineserver of $WINEPREFIX and with it every Wine process there.
uninstall_stop_wine() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
}

# The product is a 32-bit program, and most users run it on 64-bit Windows
# (WoW64). Wine runs 32-bit programs only where the kernel executes 32-bit
# code; some kernels have that switched off (ia32_emulation=off: "32-bit
# emulation disabled"). There, Wine's 32-bit loader can still run under
# qemu-i386 (user-mode emulation), registered for 32-bit programs through a
# binfmt_misc of a private user and mount namespace: nothing is registered
# for the rest of the machine. Where neither works, the same sources are
# built and run as a 64-bit program instead.
#
# uninstall_i686_runner prints how the 32-bit build runs here:
#   native    32-bit Wine runs
#   emulated  under qemu-i386 in a namespace, in a 64-bit prefix (WoW64)
#   none      not at all
# UNINSTALL_TEST_ARCH=i686|i686-emulated|x86_64 overrides the probe.
uninstall_i686_runner() {
  case "${UNINSTALL_TEST_ARCH:-}" in
    i686) echo native; return ;;
    i686-emulated)
      # Chosen, not probed: the emulator still has to be there.
      uninstall_fetch_qemu >&2 || { echo none; return; }
      echo emulated; return ;;
    x86_64) echo none; return ;;
  esac
  if [ "${UNINSTALL_EMULATED:-0}" = 1 ]; then
    echo emulated
    return
  fi
  local probe runner=none
  probe=$(mktemp -d)
  if (
    uninstall_wine_environment i686 "$probe/prefix"
    "$WINELOADER" --version >/dev/null 2>&1 || exit 1
    uninstall_say "finding out whether Wine runs 32-bit programs here (a first start of Wine)" >&2
    timeout 120 "$WINELOADER" cmd.exe /c echo probe-ok 2>/dev/null | grep probe-ok >/dev/null
    status=$?
    timeout 20 "$WINESERVER" -k >/dev/null 2>&1
    exit $status
  ); then
    runner=native
  elif uninstall_fetch_qemu >&2 && uninstall_in_emulation /usr/lib/wine/wine --version >/dev/null 2>&1; then
    runner=emulated
  fi
  rm -rf "$probe"
  echo "$runner"
}

# The architecture whose build the tests and the demonstration run here.
uninstall_runnable_arch() {
  if [ "$(uninstall_i686_runner)" = none ]; then echo x86_64; else echo i686; fi
}

# qemu-i386, fetched once into the build folder. Debian 12's own qemu-user
# (7.2) ignores MAP_FIXED_NOREPLACE, which makes every start of a 32-bit Wine
# process take about a minute; version 8 or later is needed, and bookworm's
# backports have it. It is a static program: one file, no packages.
uninstall_qemu=$uninstall_root/build/qemu-user/qemu-i386

# The binfmt_misc line that hands 32-bit x86 ELF programs to qemu-i386; F
# opens the interpreter once, at registration, so that it is found from
# every mount namespace and chroot.
uninstall_qemu_binfmt() {
  printf ':uninstall-i386:M::%s:%s:%s:F' \
    '\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00' \
    '\xff\xff\xff\xff\xff\xfe\xfe\xfc\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff' \
    "$uninstall_qemu"
}

# Whether emulation can work here at all: binfmt_misc in the kernel and user
# namespaces allowed (a private binfmt_misc needs Linux 6.7 or later).
uninstall_emulation_possible() {
  grep -qw binfmt_misc /proc/filesystems 2>/dev/null || return 1
  command -v unshare >/dev/null || return 1
  unshare --user --map-root-user --mount true 2>/dev/null
}

# Fetches qemu-i386 without changing the machine's package sources or
# packages: apt-get download with an apt state of its own, from the Debian
# mirror the machine already uses.
uninstall_fetch_qemu() {
  [ -x "$uninstall_qemu" ] && return 0
  uninstall_emulation_possible || return 1
  command -v apt-get >/dev/null && command -v dpkg-deb >/dev/null || return 1
  local dir state mirror codename
  dir=$(dirname "$uninstall_qemu")
  state=$dir/apt
  codename=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || return 1
  mirror=$(grep -hs -m1 -E '^(URIs:|deb) ' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
           grep -v security | head -n1 | sed -E 's/^URIs: *//; s/^deb +(\[[^]]*\] +)?//; s/ .*//')
  [ -n "$mirror" ] || mirror=http://deb.debian.org/debian
  local suite version=''
  for suite in "$codename-backports" "$codename"; do
    uninstall_say "looking for qemu-user 8 or later in $suite (about 63 MB, fetched once into build/qemu-user)"
    rm -rf "$state"
    mkdir -p "$state/lists/partial" "$state/cache/archives/partial"
    printf 'deb %s %s main\n' "$mirror" "$suite" >"$state/sources.list"
    local apt=(-o "Dir::Etc::sourcelist=$state/sources.list" -o Dir::Etc::sourceparts=- \
               -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache" \
               -o "APT::Sandbox::User=$(id -un)" -o Debug::NoLocking=1 -q)
    apt-get "${apt[@]}" update >/dev/null 2>&1 || continue
    version=$(apt-cache "${apt[@]}" policy qemu-user 2>/dev/null | sed -n 's/^ *Candidate: *//p')
    case "$version" in
      ''|'(none)'|1:[1-7].*|[1-7].*) version='' ;;
      *) (cd "$state" && apt-get "${apt[@]}" download "qemu-user=$version" >/dev/null 2>&1) && break
         version='' ;;
    esac
  done
  if [ -z "$version" ]; then
    uninstall_say "no qemu-user of version 8 or later could be fetched"
    rm -rf "$state"
    return 1
  fi
  dpkg-deb --fsys-tarfile "$state"/qemu-user_*.deb | tar -x -O ./usr/bin/qemu-i386 >"$uninstall_qemu.part" &&
    chmod +x "$uninstall_qemu.part" && mv "$uninstall_qemu.part" "$uninstall_qemu" || return 1
  rm -rf "$state"
  uninstall_say "qemu-i386 $version is in build/qemu-user"
}

# uninstall_in_emulation COMMAND [ARGUMENTS...]: runs the command in a user
# and mount namespace of its own in which 32-bit programs run under
# qemu-i386. Every Wine process of a prefix must run inside one such
# namespace: wineboot, the wineserver, the programs and their children.
uninstall_in_emulation() {
  UNINSTALL_EMULATED=1 UNINSTALL_WOW64=1 \
  unshare --user --map-root-user --mount --propagation private \
    bash -c 'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc &&
             printf "%s" "$1" >/proc/sys/fs/binfmt_misc/register && shift && exec "$@"' \
    uninstall-emulation "$(uninstall_qemu_binfmt)" "$@"
}

# uninstall_build ARCH [TARGET...]: builds the targets (everything when none
# is named) in build/ARCH. The tree is configured once; the demonstration
# and the tests build different targets of the same configuration, and
# changes to the CMake files reconfigure it by themselves.
uninstall_build() {
  local arch=$1
  shift
  local dir=$uninstall_root/build/$arch
  local targets=()
  [ $# -eq 0 ] || targets=(--target "$@")
  if [ ! -f "$dir/build.ninja" ]; then
    uninstall_say "configuring build/$arch"
    cmake -S "$uninstall_root" -B "$dir" -G Ninja \
          -DCMAKE_TOOLCHAIN_FILE="$uninstall_root/cmake/toolchain-mingw-$arch.cmake" >/dev/null
  fi
  uninstall_say "building ${*:-everything} in build/$arch"
  cmake --build "$dir" "${targets[@]}"
}

# Starts an X server for Wine's windows unless one is given, and sets DISPLAY.
uninstall_start_display() {
  if [ -n "${DISPLAY:-}" ] && [ "${UNINSTALL_OWN_DISPLAY:-1}" = 0 ]; then
    return
  fi
  local n
  for n in $(seq 91 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  uninstall_xvfb_pid=$!
  local i
  for i in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  export DISPLAY=":$n"
}

uninstall_stop_display() {
  if [ -n "${uninstall_xvfb_pid:-}" ]; then
    kill "$uninstall_xvfb_pid" 2>/dev/null || true
    wait "$uninstall_xvfb_pid" 2>/dev/null || true
  fi
}
