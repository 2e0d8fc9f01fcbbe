#!/bin/bash
# The demonstration's silent run, as a deployment tool starts it: the quiet
# command the sample installer wrote, no window, exit code 0, and a log with
# a line for every recorded item and its summary.
#
#   check-silent.sh BUILD_DIR ARCH
set -uo pipefail
build=$(realpath "$1")
arch=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/common.sh"
pf=$(uninstall_program_files "$arch")
work=$build/demo-silent-test
rm -rf "$work"
mkdir -p "$work"

bash "$root/tools/demo.sh" --no-build --silent --arch "$arch" --build-dir "$build" --prefix "$work/prefix" \
  >"$work/demo.log" 2>&1
status=$?
tr -d '\r' <"$work/demo.log" >"$work/demo.txt"
cat "$work/demo.txt"
echo "----"

failures=0
fail() {
  echo "check-silent: $*"
  failures=$((failures + 1))
}
[ $status -eq 0 ] || fail "tools/demo.sh --silent ended with status $status"
grep -qF "QuietUninstallString: \"C:\\$pf\\Sample Notes\\Uninstall\\UnInstall.exe\" /S" "$work/demo.txt" ||
  fail "the sample installer did not write the quiet uninstall command"
grep -q 'ended with exit code 0; windows shown: 0$' "$work/demo.txt" ||
  fail "the silent run did not end with exit code 0 without a window"
grep -qF "  | [CopyFile 5] C:\\$pf\\Sample Notes\\Notes.ini: kept: " "$work/demo.txt" &&
  grep -q '^  | \[CopyFile 5\] .*Notes.ini: kept: .*changed since the installation' "$work/demo.txt" || fail "the log does not say why Notes.ini was kept"
grep -Eq '^  \| Summary: 36 recorded items and [0-9]+ steps on the whole: [0-9]+ gone, [0-9]+ kept by the rules, 0 not removed, 0 removed at the next restart; exit code 0$' \
  "$work/demo.txt" || fail "the log has no summary of every recorded item"
[ ! -e "$work/prefix/drive_c/$pf/Sample Notes/Uninstall" ] ||
  fail "the uninstall folder was still there when the silent run had ended"

if [ $failures -ne 0 ]; then
  echo "check-silent: $failures failures"
  exit 1
fi
rm -rf "$work/prefix"
echo "check-silent: the silent uninstall removed what its rules let go, without a window, and logged every item"
