#!/bin/bash
# The demonstration: installs the sample application "Sample Notes" into a
# fresh Wine prefix with our own sample installer, makes the changes a user
# would make, and then uninstalls it with the real UnInstall.exe from the
# installed uninstall folder. A before-and-after report shows each recorded
# item and whether it is gone or was kept, and by which rule.
#
# With a usable display, you answer the question and press Finish yourself.
# Without one (or with --auto), an X server of its own and a driver program
# play that part and save pictures of the three windows.
#
# Options:
#   --auto             let the driver answer even when a display is there
#   --silent           uninstall as a deployment tool would: the Uninstall entry's
#                      QuietUninstallString (UnInstall.exe /S) with /LOG=<file>;
#                      no window, then its exit code and its log
#   --passive          the same with /passive: only the progress dialog shows,
#                      and closes by itself
#   --no-build         use the existing build: no package set-up, no build
#   --arch ARCH        i686 or x86_64 (default: i686, the build that ships; where the
#                      kernel runs no 32-bit code it runs emulated, under WoW64;
#                      x86_64 only where neither is possible)
#   --build-dir DIR    with --no-build: the build to run (default build/ARCH)
#   --prefix DIR       the Wine prefix to create (default build/ARCH/demo-prefix);
#                      the record file and the report's notes go beside it
#   --screenshots DIR  where the pictures go (default build/ARCH/demo-screenshots)
#   --dpi N            the screen's DPI in the fresh prefix (96 is 100%, 144 is 150%,
#                      192 is 200%): the dialogs and their pictures as a laptop shows them
#
# Other scripts may source this file for its functions; it then runs nothing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# demo_wine_environment ARCH PREFIX: exports what Wine needs to run the
# programs of build/ARCH in PREFIX.
demo_wine_environment() {
  uninstall_wine_environment "$@"
  demo_app_folder="C:\\$(uninstall_program_files "$1")\\Sample Notes"
  demo_uninstall_folder="$demo_app_folder\\Uninstall"
  # No host menu entries: Wine's menu builder would copy every shortcut made
  # in the prefix's Start menu into the desktop's menus outside the prefix.
  export WINEDLLOVERRIDES="$uninstall_wine_no_installers;winemenubuilder.exe=d"
}

demo_wine() { "$WINELOADER" "$@"; }

# The Windows path of a Unix path, through Wine's drive Z:.
demo_windows_path() {
  local path
  path=$(realpath -m "$1")
  echo "Z:${path//\//\\}"
}

# What the sample installer uses (demo_wine_environment sets them): the
# Program Files folder of the programs' architecture, which for the 32-bit
# build in a 64-bit prefix is "Program Files (x86)".
demo_app_folder=
demo_uninstall_folder=

demo_unix_path() {
  local path=${1//\\//}
  echo "$WINEPREFIX/drive_c/${path#C:/}"
}

# demo_wait_until_gone UNIX_PATH SECONDS
demo_wait_until_gone() {
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    [ -e "$1" ] || return 0
    sleep 0.1
  done
  return 1
}

demo_main() {
  local arguments=("$@")
  local auto=0 silent=0 mode=--silent build=1 arch="" dir="" prefix="" shots="" dpi=""
  while [ $# -gt 0 ]; do
    case "$1" in
      --auto) auto=1 ;;
      --silent) silent=1 ;;
      --passive) silent=1; mode=--passive ;;
      --no-build) build=0 ;;
      --arch) arch=$2; shift ;;
      --build-dir) dir=$2; shift ;;
      --prefix) prefix=$2; shift ;;
      --screenshots) shots=$2; shift ;;
      --dpi) dpi=$2; shift ;;
      -h|--help) sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'; return 0 ;;
      *) echo "demo: unknown option $1 (see --help)" >&2; return 2 ;;
    esac
    shift
  done

  if [ $build = 1 ]; then
    bash "$uninstall_root/tools/setup.sh"
  fi
  local runner=none
  if [ "$arch" != x86_64 ]; then
    runner=$(uninstall_i686_runner)
    if [ "$runner" = none ] && [ "$arch" = i686 ]; then
      echo "demo: 32-bit Windows programs cannot run on this machine, not even emulated" >&2
      return 1
    fi
  fi
  [ -n "$arch" ] || { [ "$runner" = none ] && arch=x86_64 || arch=i686; }
  dir=$(realpath -m "${dir:-$uninstall_root/build/$arch}")
  local bin=$dir/bin
  if [ $build = 1 ]; then
    # The tests are not needed here; tools/test.sh builds them in the same tree.
    uninstall_build "$arch" "${uninstall_program_targets[@]}" demonstration
  fi
  # What SampleSetup.exe installs from its own folder, and what runs.
  for program in UnInstall.exe SampleNotes.exe NotesFilter.dll SampleSetup.exe SampleUser.exe DemoReport.exe DemoDriver.exe; do
    if [ ! -f "$bin/$program" ]; then
      echo "demo: $bin/$program is missing; run without --no-build" >&2
      return 1
    fi
  done
  # Where the kernel runs no 32-bit code, the rest runs in a namespace of its
  # own in which qemu-i386 runs Wine's 32-bit loader.
  if [ "$arch" = i686 ] && [ "$runner" = emulated ] && [ "${UNINSTALL_EMULATED:-0}" != 1 ]; then
    echo "demo: this kernel runs no 32-bit code: the 32-bit programs run under qemu-i386 (user-mode emulation)," \
         "in a 64-bit prefix as on 64-bit Windows"
    uninstall_in_emulation bash "${BASH_SOURCE[0]}" "${arguments[@]}" --no-build --arch i686 --build-dir "$dir"
    return
  fi
  prefix=$(realpath -m "${prefix:-$dir/demo-prefix}")
  shots=$(realpath -m "${shots:-$dir/demo-screenshots}")
  local work=$(dirname "$prefix")/demo-work
  rm -rf "$work" "$shots"
  mkdir -p "$work" "$shots"

  echo
  if [ "$arch" = i686 ] && [ "${UNINSTALL_WOW64:-0}" = 1 ]; then
    echo "demo: the programs are the 32-bit build, the one that ships, under WoW64 as on 64-bit Windows:"
    echo "      $bin/UnInstall.exe"
  elif [ "$arch" = i686 ]; then
    echo "demo: the programs are the 32-bit build, the one that ships: $bin/UnInstall.exe"
  else
    echo "demo: 32-bit Windows programs cannot run on this machine, so the demonstration runs the"
    echo "      64-bit build of the same sources: $bin/UnInstall.exe"
    echo "      (the product ships as the 32-bit build/i686/bin/UnInstall.exe, which tools/test.sh builds)."
  fi

  local person=0
  if [ $auto = 0 ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    person=1
  else
    UNINSTALL_OWN_DISPLAY=1 uninstall_start_display
  fi
  trap 'uninstall_stop_wine; uninstall_stop_display' EXIT

  demo_wine_environment "$arch" "$prefix"
  echo "demo: creating a fresh Wine prefix in $prefix (this takes a few seconds)"
  uninstall_fresh_prefix
  # One wineserver for the whole demonstration: each program starts at once.
  "$WINESERVER" -p
  if [ -n "$dpi" ]; then
    # Wine takes the screen's DPI from here when each program starts.
    echo "demo: the screen at $dpi DPI"
    demo_wine reg.exe add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
      echo "demo: the DPI could not be set; the screen stays at 96 DPI"
  fi

  echo
  demo_wine "$bin/SampleSetup.exe"
  echo
  demo_wine "$bin/SampleUser.exe"
  echo

  # The record file goes with the uninstall folder: a copy stays for later.
  # The forecast reads the installed one, where the uninstaller reads it.
  cp "$(demo_unix_path "$demo_uninstall_folder")/Setup.qxf" "$work/Setup.qxf"
  demo_wine "$bin/DemoReport.exe" before "$demo_uninstall_folder\\Setup.qxf" \
    "$(demo_windows_path "$work/forecast.txt")"
  echo

  local uninstaller="$demo_uninstall_folder\\UnInstall.exe"
  if [ $silent = 1 ]; then
    # What a deployment tool starts: the quiet command the installer wrote.
    local quiet log
    quiet=$(demo_wine reg.exe query \
      'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\{8D3F5A27-4C1E-4B9A-9F62-3E7A1C5D2B40}' \
      /v QuietUninstallString 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p')
    log=$(demo_windows_path "$work/uninstall.log")
    echo "demo: the Uninstall entry's QuietUninstallString: $quiet"
    if [ "$mode" = --passive ]; then
      echo "demo: starting it with /passive instead of /S, with /LOG=$log; only the progress dialog appears"
    else
      echo "demo: starting it as a deployment tool would, with /LOG=$log; no window appears"
    fi
    # The shell sees only the low byte of an exit code; the driver reads it whole.
    demo_wine "$bin/DemoDriver.exe" "$mode" "$uninstaller" "$log" || true
    echo "demo: its log, $log:"
    sed 's/\r$//; s/^/  | /' "$work/uninstall.log" 2>/dev/null || echo "  (no log)"
  elif [ $person = 1 ]; then
    echo "demo: starting $uninstaller"
    echo "      Answer Yes to the question, watch the progress, then press Finish."
    (cd "$(demo_unix_path "$demo_uninstall_folder")" && demo_wine "$uninstaller")
  else
    echo "demo: no display for a person here; the driver answers Yes and presses Finish:"
    demo_wine "$bin/DemoDriver.exe" "$uninstaller" "Sample Notes" "$(demo_windows_path "$shots")" || true
  fi

  echo
  if [ -d "$(demo_unix_path "$demo_app_folder")/Help" ]; then
    # The help pages go in every uninstall that gets past the question.
    echo "demo: nothing was removed: the uninstall did not run (was the question answered No?)"
  else
    # The uninstaller deletes its own folder before it ends; only where it
    # had to leave that to a copy of itself does the folder go a moment later.
    if [ ! -e "$(demo_unix_path "$demo_uninstall_folder")" ]; then
      echo "demo: the uninstall folder is gone: the uninstaller deleted it before it ended"
    elif demo_wait_until_gone "$(demo_unix_path "$demo_uninstall_folder")" 30; then
      echo "demo: the uninstall folder is gone: the temporary copy deleted it"
    else
      echo "demo: the uninstall folder is still there after 30 seconds"
    fi
  fi
  echo

  local status=0
  demo_wine "$bin/DemoReport.exe" after "$(demo_windows_path "$work/forecast.txt")" || status=$?

  if [ $person = 0 ] && [ $silent = 0 ]; then
    echo
    echo "demo: pictures of the three windows:"
    ls -1 "$shots"/* 2>/dev/null | sed 's/^/  /' || echo "  (none)"
  fi
  echo
  echo "demo: the record file of the installation is kept in $work/Setup.qxf"
  echo "demo: the Wine prefix stays in $prefix (WINEPREFIX=$prefix $WINELOADER ...)"
  return $status
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  demo_main "$@"
fi
