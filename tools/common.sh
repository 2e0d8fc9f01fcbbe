# Shared by the build, test and demonstration scripts.

uninstall_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The product is a 32-bit program. Wine can run 32-bit programs only where
# the kernel executes 32-bit code; some kernels have that switched off
# (ia32_emulation=off), and then the same sources are built and run as a
# 64-bit program instead. UNINSTALL_TEST_ARCH=i686|x86_64 overrides the probe.
uninstall_runnable_arch() {
  if [ -n "${UNINSTALL_TEST_ARCH:-}" ]; then
    echo "$UNINSTALL_TEST_ARCH"
    return
  fi
  if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
    echo x86_64
    return
  fi
  local probe
  probe=$(mktemp -d)
  if WINEPREFIX=$probe/prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= \
       timeout 120 /usr/lib/wine/wine cmd.exe /c echo probe-ok 2>/dev/null | grep -q probe-ok; then
    echo i686
  else
    echo x86_64
  fi
  WINEPREFIX=$probe/prefix timeout 20 /usr/lib/wine/wineserver32 -k >/dev/null 2>&1 || true
  rm -rf "$probe"
}

# uninstall_build <arch> [cmake options...]: configures and builds build/<arch>.
uninstall_build() {
  local arch=$1
  shift
  local dir=$uninstall_root/build/$arch
  cmake -S "$uninstall_root" -B "$dir" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$uninstall_root/cmake/toolchain-mingw-$arch.cmake" "$@" >/dev/null
  cmake --build "$dir"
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
