#!/bin/bash
# Runs test cases of the dialogs at another scale: Wine takes the screen's
# DPI from LogPixels under HKEY_CURRENT_USER\Control Panel\Desktop when a
# process starts, and reports it to every program alike. The value is
# removed again afterwards, whatever the cases did.
#
#   dpi-test.sh WINE_EXEC TEST_PROGRAM DPI GTEST_FILTER
set -euo pipefail
wine_exec=$1
program=$2
dpi=$3
filter=$4
key='HKCU\Control Panel\Desktop'
restore() { "$wine_exec" reg.exe delete "$key" /v LogPixels /f >/dev/null 2>&1 || true; }
trap restore EXIT
"$wine_exec" reg.exe add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
"$wine_exec" "$program" --gtest_filter="$filter"
