#!/bin/bash
# Builds UnInstall.exe and runs every test under Wine, on a fresh Debian
# machine as on a prepared one: installs what is missing, builds, creates a
# fresh Wine prefix in the build tree and an X server for the dialogs.
#
# The shipped program is the 32-bit build, and the tests run that build
# wherever they can. Which way this machine takes, in this order:
#   native    32-bit Wine runs: a 32-bit prefix, and the cases that need
#             WoW64 once more in a 64-bit prefix
#   emulated  the kernel runs no 32-bit code, but Wine's 32-bit loader runs
#             under qemu-i386 in a private namespace: everything in a 64-bit
#             prefix (WoW64), as on 64-bit Windows
#   x86_64    neither: the 64-bit build of the same sources under 64-bit
#             Wine; the cases that need WoW64 are skipped and named
# UNINSTALL_TEST_ARCH=i686|i686-emulated|x86_64 chooses instead of the probe.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$uninstall_root/tools/setup.sh"

runner=$(uninstall_i686_runner)
# Why this path: the probe's finding, or the choice made for it.
if [ -n "${UNINSTALL_TEST_ARCH:-}" ]; then
  why="chosen with UNINSTALL_TEST_ARCH=$UNINSTALL_TEST_ARCH"
  unable=$why
else
  why="this kernel runs no 32-bit code"
  unable="32-bit Wine cannot run here, not even emulated"
fi
case "$runner" in
  native)
    arch=i686
    uninstall_say "path taken: native 32-bit Wine runs the shipped i686 build (a 32-bit prefix; WoW64 cases in a 64-bit one)" ;;
  emulated)
    arch=i686
    uninstall_say "path taken: emulated ($why): the shipped i686 build runs under WoW64 in a" \
                  "64-bit prefix, Wine's 32-bit loader under qemu-i386 in a private namespace" ;;
  *)
    arch=x86_64
    uninstall_say "path taken: x86_64 fallback ($unable): the tests run the" \
                  "x86_64 build of the same sources, and the cases that need the i686 build under WoW64 are skipped" ;;
esac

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
rm -rf "$build"/wineprefix*

# Tests that share nothing run side by side, one lane per job: each lane
# has a Wine prefix and an X server of its own (tools/wine-exec.sh.in), and
# CTest hands every test one lane for as long as it runs.
lanes=${UNINSTALL_TEST_JOBS:-$(nproc)}
[ "$lanes" -ge 1 ] 2>/dev/null || lanes=1
lane_spec=$build/test-lanes.json
{
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"lanes": ['
  for ((lane = 1; lane <= lanes; lane++)); do
    printf '%s{"id": "%d", "slots": 1}' "$([ $lane -gt 1 ] && echo ', ')" "$lane"
  done
  printf ']}]}\n'
} >"$lane_spec"

in_runner() {
  if [ "$runner" = emulated ]; then
    uninstall_in_emulation "$@"
  else
    "$@"
  fi
}
stop() {
  for ((lane = 1; lane <= lanes; lane++)); do
    CTEST_RESOURCE_GROUP_0_LANES="id:$lane,slots:1" in_runner "$build/wine-exec.sh" --stop >/dev/null 2>&1 || true
  done
  in_runner "$build/wine-exec.sh" --stop >/dev/null 2>&1 || true
  for pid in ${lane_xvfb_pids:-}; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap stop EXIT
displays=()
lane_xvfb_pids=''
for ((lane = 1; lane <= lanes; lane++)); do
  uninstall_start_display
  displays+=("$DISPLAY")
  lane_xvfb_pids="$lane_xvfb_pids $uninstall_xvfb_pid"
done
export UNINSTALL_LANE_DISPLAYS="${displays[*]}"
uninstall_say "running the tests under Wine, $lanes side by side"
status=0
in_runner ctest --test-dir "$build" --output-on-failure -j "$lanes" --resource-spec-file "$lane_spec" "$@" ||
  status=$?

# What the run could not see here, by name.
if [ "$runner" = none ] && [ -f "$build/Testing/Temporary/LastTest.log" ]; then
  skipped=$(sed -n '/^[0-9]*\/[0-9]* Test: wow64_cases$/,/^"wow64_cases" end time/p' \
              "$build/Testing/Temporary/LastTest.log" | sed -n 's/^\[  SKIPPED \] \([^ ]*\) (.*/\1/p' | sort -u)
  if [ -n "$skipped" ]; then
    uninstall_say "skipped here, as they need the i686 build under WoW64:" $skipped
  fi
fi
exit $status
