#!/bin/bash
# Builds UnInstall.exe and runs every test under Wine, on a fresh Debian
# machine as on a prepared one: installs what is missing, builds, creates a
# fresh Wine prefix in the build tree and an X server for the dialogs.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$uninstall_root/tools/setup.sh"

arch=$(uninstall_runnable_arch)
uninstall_say "Wine on this machine runs $arch programs; the tests run as $arch"

# The shipped program is always the 32-bit build. Where 32-bit programs
# cannot run, its tests are not built (they could not run), but the
# demonstration is, so that its 32-bit compile stays clean too.
if [ "$arch" = i686 ]; then
  uninstall_build i686
else
  uninstall_build i686 "${uninstall_program_targets[@]}" demonstration
  bash "$uninstall_root/tools/check-product.sh" "$uninstall_root/build/i686/bin/UnInstall.exe"
  uninstall_build "$arch"
fi
echo "test: the program is $uninstall_root/build/i686/bin/UnInstall.exe"

build=$uninstall_root/build/$arch
rm -rf "$build/wineprefix" "$build/wineprefix.lock"
trap '"$build/wine-exec.sh" --stop >/dev/null 2>&1 || true; uninstall_stop_display' EXIT
uninstall_start_display
uninstall_say "running the tests under Wine"
ctest --test-dir "$build" --output-on-failure "$@"
