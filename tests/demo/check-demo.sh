#!/bin/bash
# The demonstration, run once as CI runs it (no person, no build): its
# report must show every removable item gone, every item kept by a rule
# kept for that rule, and the uninstall folder deleted before the uninstaller ended.
# The outcome is also checked on the prefix's drive and registry directly,
# and the three pictures must be there as PNG files.
#
#   check-demo.sh BUILD_DIR ARCH
set -uo pipefail
build=$(realpath "$1")
arch=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/common.sh"
# Where the sample installer puts the application: Program Files, or
# Program Files (x86) for the 32-bit build in a 64-bit prefix.
pf=$(uninstall_program_files "$arch")
work=$build/demo-test
rm -rf "$work"
mkdir -p "$work"

bash "$root/tools/demo.sh" --no-build --auto --arch "$arch" --build-dir "$build" \
  --prefix "$work/prefix" --screenshots "$work/pictures" >"$work/demo.log" 2>&1
status=$?
cat "$work/demo.log"
echo "----"

failures=0
fail() {
  echo "check-demo: $*"
  failures=$((failures + 1))
}
[ $status -eq 0 ] || fail "tools/demo.sh ended with status $status"
grep -q '^All [0-9]* items ended as the rules foretold' "$work/demo.log" ||
  fail "the report does not say that every item ended as foretold"
grep -q '^demo: the uninstall folder is gone: the uninstaller deleted it before it ended$' "$work/demo.log" ||
  fail "the uninstall folder was still there when the uninstaller had ended"

# The progress picture shows the item its log line names, and the finish
# dialog lists what stayed, the file the user changed among it, with why in
# everyday words.
grep -q '^  progress dialog: up for .*; last seen: "\(Remove\|UnRegist\) .*\\' "$work/demo.log" ||
  fail "the progress picture was not taken while the status line named an item"
list=$(sed -n '/^  list of what stayed, as shown:/,/^  [^ ]/p' "$work/demo.log")
grep -qF "C:\\$pf\\Sample Notes\\Notes.ini | You changed this file after it was installed" <<<"$list" ||
  fail "the finish dialog's list of what stayed does not name Notes.ini and why it stayed:"$'\n'"$list"
# One row per thing: the application's folder, recorded as a created folder
# and as the DescPath, shows once.
[ "$(grep -cF "C:\\$pf\\Sample Notes |" <<<"$list")" -eq 1 ] ||
  fail "the finish dialog's list of what stayed does not show C:\\$pf\\Sample Notes once:"$'\n'"$list"

# The items the rules keep, each with the reason the report must give, as
# "subject<TAB>words of the reason". Every other item must have gone.
forecast=$work/demo-work/forecast.txt
kept_items=(
  "C:\\$pf\\Sample Notes\\Notes.ini"$'\tchanged since the installation'
  "C:\\$pf\\Common Files\\Sample Notes Shared\\Spelling.dic"$'\tUninstall 1 with UpdateType 1: the record keeps it installed'
  "C:\\$pf\\Sample Notes\\Documents"$'\tMy notes.txt (which the installation did not put there)'
  "C:\\$pf\\Sample Notes"$'\tNotes.ini (kept)'
  "C:\\$pf\\Common Files\\Sample Notes Shared"$'\tSpelling.dic (kept)'
  $'HKCU\\Software\\Sample Notes\\Settings\\Theme\tno longer holds the installed data: installed "light", now "dark"'
  $'HKCU\\Software\\Sample Notes\\Settings\\\tTheme (kept)'
  $'HKCU\\Software\\Sample Notes\\\tSettings\\ (kept)'
)
if [ ! -f "$forecast" ]; then
  fail "no forecast in $forecast"
else
  for entry in "${kept_items[@]}"; do
    subject=${entry%%$'\t'*}
    words=${entry#*$'\t'}
    line=$(awk -F'\t' -v s="$subject" '$3 == s' "$forecast")
    if [ -z "$line" ]; then
      fail "the report does not list $subject"
    elif [ "$(cut -f2 <<<"$line")" != kept ] || ! grep -qF -- "$words" <<<"$(cut -f5 <<<"$line")"; then
      fail "$subject: expected kept because of \"$words\", the report has: $(cut -f2,5 <<<"$line")"
    fi
  done
  kept_count=$(awk -F'\t' '$2 == "kept"' "$forecast" | wc -l)
  [ "$kept_count" -eq ${#kept_items[@]} ] ||
    fail "the report keeps $kept_count items, the rules keep ${#kept_items[@]}:"$'\n'"$(awk -F'\t' '$2 == "kept" { print "  " $3 }' "$forecast")"
  gone_count=$(awk -F'\t' '$2 == "gone"' "$forecast" | wc -l)
  [ "$gone_count" -ge 30 ] || fail "only $gone_count items foretold to go"
fi

# The prefix itself, without the report's help.
drive=$work/prefix/drive_c
for path in "$pf/Sample Notes/Notes.ini" "$pf/Sample Notes/Documents/My notes.txt" \
  "$pf/Common Files/Sample Notes Shared/Spelling.dic"; do
  [ -f "$drive/$path" ] || fail "$path should have been kept"
done
for path in "$pf/Sample Notes/Uninstall" "$pf/Sample Notes/SampleNotes.exe" \
  "$pf/Sample Notes/NotesFilter.dll" "$pf/Sample Notes/License.txt" \
  "$pf/Sample Notes/Readme.txt" "$pf/Sample Notes/Help" "$pf/Sample Notes/Backups" \
  "ProgramData/Microsoft/Windows/Start Menu/Programs/Sample Notes"; do
  [ ! -e "$drive/$path" ] || fail "$path should be gone"
done
# The registry as Wine saved it when the demonstration stopped it: key names
# are stored with doubled backslashes.
grep -qF '[Software\\Sample Notes\\Settings]' "$work/prefix/user.reg" || fail "the user's Settings key should be kept"
grep -qF '"Theme"="dark"' "$work/prefix/user.reg" || fail "the changed setting Theme should be kept"
! grep -qF '"FontSize"' "$work/prefix/user.reg" || fail "the unchanged setting FontSize should be gone"
for gone in '[Software\\Sample Notes]' '8D3F5A27-4C1E-4B9A-9F62-3E7A1C5D2B40' '2B6C9E14-7A3D-4F58-B1C2-6D9E0F4A8B71' \
  '5E8A1F36-9B2C-4D47-A3E5-7C1B0D6F9A52' 'SampleNotes.Note.1'; do
  ! grep -qF "$gone" "$work/prefix/system.reg" || fail "$gone should be gone from the machine's registry"
done

# png_size FILE: "WIDTH HEIGHT" from the header chunk of a PNG file; fails
# when the file does not begin as a PNG file does.
png_size() {
  local bytes
  bytes=$(head -c 24 "$1" 2>/dev/null | od -An -v -tx1 | tr -d ' \n')
  [ "${bytes:0:16}" = 89504e470d0a1a0a ] && [ "${bytes:24:8}" = 49484452 ] || return 1
  echo "$((16#${bytes:32:8})) $((16#${bytes:40:8}))"
}
# The pictures are PNG files the size of a dialog (BMP is only the driver's
# fallback where the system cannot encode PNG, which Wine can).
for picture in question progress finish stayed; do
  file=$work/pictures/$picture.png
  if ! size=$(png_size "$file"); then
    fail "no PNG picture of the $picture window (the folder holds: $(ls "$work/pictures" 2>/dev/null | tr "\n" " "))"
  elif [ "${size% *}" -lt 150 ] || [ "${size#* }" -lt 80 ]; then
    fail "the picture of the $picture window is only ${size/ /x} pixels"
  fi
done

if [ $failures -ne 0 ]; then
  echo "check-demo: $failures failures"
  exit 1
fi
# The prefix takes most of a gigabyte; it stays only when something failed.
rm -rf "$work/prefix"
echo "check-demo: the demonstration removed what its rules let go and kept the rest, each for its reason"
