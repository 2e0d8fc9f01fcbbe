#!/bin/bash
# Nothing else touched, nothing left: installs the sample application into a
# fresh Wine prefix, makes the user's changes, uninstalls it with the real
# UnInstall.exe, and compares the whole drive (paths, sizes, times) and the
# registry (exported) before the installation with after the uninstall.
#
# The only differences allowed are the items kept by rule, each named below,
# and a short list of Wine's own housekeeping, each explained. With
# "untouched" the user changes nothing: then only the shared file that its
# flag keeps may stay, and not even the application's folder.
#
#   check-leftovers.sh BUILD_DIR ARCH [untouched]
set -euo pipefail
build=$(realpath "$1")
arch=$2
untouched=${3:-}
source "$(dirname "$0")/../../tools/demo.sh"

bin=$build/bin
work=$build/demo-leftovers${untouched:+-untouched}
rm -rf "$work"
mkdir -p "$work"
if [ -z "${DISPLAY:-}" ]; then
  uninstall_start_display
fi
demo_wine_environment "$arch" "$work/prefix"
pf=$(uninstall_program_files "$arch")
trap 'uninstall_stop_wine; uninstall_stop_display' EXIT

# Each snapshot is taken the same way: in a session of its own that starts
# cold (which also carries out the deletions a program scheduled for the next
# start) and runs nothing but the export, then with Wine stopped, so that
# the registry's files and the drive are at rest.
snapshot() {
  local name=$1 root
  "$WINESERVER" -w
  for root in HKLM HKCU; do
    demo_wine reg.exe export "$root" "$(demo_windows_path "$work/$name.$root.reg")" /y >/dev/null 2>&1
  done
  "$WINESERVER" -w
  (cd "$WINEPREFIX/drive_c" && find . -mindepth 1 -printf '%P\t%y\t%s\t%T@\n') | LC_ALL=C sort >"$work/$name.drive"
  # One line per key and per value: "[key]" or "[key]<TAB>value line".
  for root in HKLM HKCU; do
    iconv -f UTF-16 -t UTF-8 "$work/$name.$root.reg" | tr -d '\r' | awk '
      /^\[/ { key = $0; print key; next }
      /^$/ || /^Windows Registry Editor/ { next }
      { line = $0
        while (line ~ /\\$/ && (getline more) > 0) { sub(/\\$/, "", line); sub(/^ +/, "", more); line = line more }
        print key "\t" line }'
  done | LC_ALL=C sort >"$work/$name.registry"
}

echo "leftovers: a fresh prefix in $WINEPREFIX"
uninstall_fresh_prefix
snapshot before

demo_wine "$bin/SampleSetup.exe" >"$work/setup.log"
[ -n "$untouched" ] || demo_wine "$bin/SampleUser.exe" >"$work/user.log"
demo_wine "$bin/DemoDriver.exe" "$demo_uninstall_folder\\UnInstall.exe" "Sample Notes" \
  "$(demo_windows_path "$work/pictures")" >"$work/driver.log"
if ! demo_wait_until_gone "$(demo_unix_path "$demo_uninstall_folder")" 30; then
  echo "leftovers: the uninstall folder was not deleted"
  exit 1
fi
snapshot after

# What may differ, as "path<TAB>why" (drive, relative to drive_c) and
# "registry line<TAB>why". A drive entry matches by path; its type, size and
# time may then differ. Patterns are shell patterns.
drive_allowed=(
  "$pf"$'/Common Files/Sample Notes Shared\tkept: holds the shared file'
  "$pf"$'/Common Files/Sample Notes Shared/Spelling.dic\tkept: a shared file (flag 1)'
  "$pf"$'\ttime only: the kept folder Sample Notes is in it'
  "$pf"$'/Common Files\ttime only: the kept folder Sample Notes Shared is in it'
  $'ProgramData/Microsoft/Windows/Start Menu/Programs\ttime only: the program group was made and removed in it'
  $'users/*/Temp\ttime only: the moved uninstaller lives in it until the next start of Wine'
)
registry_allowed=(
  # Each session that opens a window registers Wine's display adapter and
  # monitor anew: it stamps the driver's date and rewrites the two device
  # classes without the names that the prefix's set-up gave them.
  $'[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Class\\{4D36E968-E325-11CE-BFC1-08002BE10318}*\tWine: display adapter class'
  $'[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Class\\{4D36E96E-E325-11CE-BFC1-08002BE10318}*\tWine: monitor class'
)
# What the user's changes keep.
kept_paths=("$pf/Common Files/Sample Notes Shared/Spelling.dic")
if [ -z "$untouched" ]; then
  drive_allowed+=(
    "$pf"$'/Sample Notes\tkept: holds Notes.ini and Documents'
    "$pf"$'/Sample Notes/Notes.ini\tkept: the user changed it after the installation (flag 3)'
    "$pf"$'/Sample Notes/Documents\tkept: holds the user\'s own file'
    "$pf"$'/Sample Notes/Documents/My notes.txt\tthe user\'s own file, never installed'
  )
  registry_allowed+=(
    $'[HKEY_CURRENT_USER\\Software\\Sample Notes]\tkept: holds the key Settings'
    $'[HKEY_CURRENT_USER\\Software\\Sample Notes\\Settings]\tkept: holds the value Theme'
    $'[HKEY_CURRENT_USER\\Software\\Sample Notes\\Settings]\t"Theme"="dark"\tkept: the user changed it after the installation (flag 3)'
  )
  kept_paths+=("$pf/Sample Notes/Notes.ini" "$pf/Sample Notes/Documents/My notes.txt")
fi

# allowed_reason MODE SUBJECT ENTRY...: prints the reason of the first entry
# whose pattern SUBJECT matches. MODE glob: a shell pattern (drive paths hold
# no brackets); MODE prefix: the exact text, or its beginning where the
# pattern ends in "*" (registry lines are full of brackets and backslashes).
allowed_reason() {
  local mode=$1 subject=$2 entry pattern
  shift 2
  for entry in "$@"; do
    pattern=${entry%$'\t'*}
    if [ "$mode" = glob ]; then
      # shellcheck disable=SC2053
      [[ "$subject" == $pattern ]] || continue
    elif [ "${pattern: -1}" = "*" ]; then
      [ "${subject:0:${#pattern}-1}" = "${pattern%\*}" ] || continue
    else
      [ "$subject" = "$pattern" ] || continue
    fi
    echo "${entry##*$'\t'}"
    return 0
  done
  return 1
}

failures=0
echo "leftovers: drive differences"
while IFS=$'\t' read -r change path rest; do
  [ -n "$path" ] || continue
  if reason=$(allowed_reason glob "$path" "${drive_allowed[@]}"); then
    echo "  allowed  $change $path: $reason"
  else
    echo "  NOT ALLOWED  $change $path $rest"
    failures=$((failures + 1))
  fi
done < <(
  # "+", "-" or "~" (changed), then the entry.
  LC_ALL=C join -t $'\t' -a1 -a2 -e '?' -o 0,1.2,1.3,1.4,2.2,2.3,2.4 \
    <(awk -F'\t' '{ print $1 "\t" $2 "\t" $3 "\t" $4 }' "$work/before.drive") \
    <(awk -F'\t' '{ print $1 "\t" $2 "\t" $3 "\t" $4 }' "$work/after.drive") |
    awk -F'\t' '$2 == "?" { print "+\t" $1; next }
                $5 == "?" { print "-\t" $1; next }
                $2 != $5 || $3 != $6 || $4 != $7 { print "~\t" $1 "\t" $2 " " $3 " " $4 " -> " $5 " " $6 " " $7 }'
)

echo "leftovers: registry differences"
while IFS= read -r line; do
  [ -n "$line" ] || continue
  change=${line:0:1}
  entry=${line:1}
  if reason=$(allowed_reason prefix "$entry" "${registry_allowed[@]}"); then
    echo "  allowed  $change $entry: $reason"
  else
    echo "  NOT ALLOWED  $change $entry"
    failures=$((failures + 1))
  fi
done < <(
  LC_ALL=C comm -3 "$work/before.registry" "$work/after.registry" | sed 's/^\t\t*/+/; t; s/^/-/'
)

# The kept items must really be there: a difference allowed is not enough.
for path in "${kept_paths[@]}"; do
  if ! grep -q "^$path"$'\t' "$work/after.drive"; then
    echo "leftovers: $path should have been kept"
    failures=$((failures + 1))
  fi
done
if [ -z "$untouched" ] &&
  ! grep -qF $'[HKEY_CURRENT_USER\\Software\\Sample Notes\\Settings]\t"Theme"="dark"' "$work/after.registry"; then
  echo "leftovers: the changed setting Theme should have been kept"
  failures=$((failures + 1))
fi

if [ $failures -ne 0 ]; then
  echo "leftovers: $failures differences not explained by the rules or by Wine"
  exit 1
fi
# The prefix takes most of a gigabyte; it stays only when something failed.
uninstall_stop_wine
rm -rf "$WINEPREFIX" "$work"/*.reg
echo "leftovers: nothing else touched and nothing left beyond the items kept by rule"
