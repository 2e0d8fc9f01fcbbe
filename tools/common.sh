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
  if [ "$arch" = i686 ]; then
    export WINEARCH=win32 WINELOADER=/usr/lib/wine/wine WINESERVER=/usr/lib/wine/wineserver32
  else
    export WINEARCH=win64 WINELOADER=/usr/lib/wine/wine64 WINESERVER=/usr/lib/wine/wineserver64
  fi
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-$uninstall_wine_no_installers}
}

# uninstall_init_prefix: creates the prefix $WINEPREFIX where there is none
# yet, and returns once Wine has written it out and stopped. The display must
# be chosen before: Wine fixes it for the whole wineserver session.
uninstall_init_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  "$WINELOADER" wineboot.exe -i >/dev/null 2>&1
  # Without a window manager (Xvfb has none) Wine waits two seconds for one
  # whenever a managed window goes away; unmanaged windows do not.
  "$WINELOADER" reg.exe add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  "$WINESERVER" -w
}

# uninstall_fresh_prefix: stops whatever runs in $WINEPREFIX, removes it and
# creates it anew.
uninstall_fresh_prefix() {
  uninstall_stop_wine
  rm -rf "$WINEPREFIX"
  uninstall_init_prefix
}

# Ends the wineserver of $WINEPREFIX and with it every Wine process there.
uninstall_stop_wine() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
}

# The product is a 32-bit program. Wine can run 32-bit programs only where
# the kernel executes 32-bit code; some kernels have that switched off
# (ia32_emulation=off), and then the same sources are built and run as a
# 64-bit program instead. UNINSTALL_TEST_ARCH=i686|x86_64 overrides the probe.
uninstall_runnable_arch() {
  if [ -n "${UNINSTALL_TEST_ARCH:-}" ]; then
    echo "$UNINSTALL_TEST_ARCH"
    return
  fi
  local probe arch=x86_64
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
    arch=i686
  fi
  rm -rf "$probe"
  echo "$arch"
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
