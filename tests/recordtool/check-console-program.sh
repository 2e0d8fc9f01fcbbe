#!/bin/bash
# Checks a built RecordTool.exe: a Windows console program that imports
# nothing but system DLLs, so that it runs from a build tree or a support
# engineer's USB stick with nothing beside it.
set -euo pipefail
exe=$1
objdump=i686-w64-mingw32-objdump
$objdump -f "$exe" >/dev/null 2>&1 || objdump=x86_64-w64-mingw32-objdump
dump=$($objdump -p "$exe")
if ! grep -q 'Subsystem.*(Windows CUI)' <<<"$dump"; then
  echo "check-console-program: $exe is not a console program" >&2
  exit 1
fi
allowed='^(kernel32|user32|gdi32|advapi32|shell32|ole32|msvcrt)\.dll$'
bad=0
while read -r dll; do
  if ! grep -qiE "$allowed" <<<"$dll"; then
    echo "check-console-program: $exe imports $dll, which is not a system DLL" >&2
    bad=1
  fi
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$dump")
[ $bad -eq 0 ] || exit 1
echo "check-console-program: $exe: console program; imports: $(sed -n 's/^\s*DLL Name: //p' <<<"$dump" | tr '\n' ' ')"
