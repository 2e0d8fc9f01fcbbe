#!/bin/bash
# Files an uninstall scheduled for the next restart go at the next restart,
# and nothing else does: the first half runs an uninstall while two of the
# installation's files are held open, and uninstalls an application on a
# second volume and installs it again into the same folder; the prefix's
# Wine server is then ended and started again, which carries out the pending
# deletions as Windows does when it starts; the second half checks what is
# gone and what stayed.
#
#   restart-test.sh WINE_EXEC TEST_PROGRAM
set -euo pipefail
wine_exec=$1
program=$2
run_half() {
  "$wine_exec" "$program" --gtest_also_run_disabled_tests --gtest_filter="*RestartPhase.DISABLED_$1"
}
run_half Before
"$wine_exec" --stop
"$wine_exec" wineboot.exe -r >/dev/null 2>&1
run_half After
