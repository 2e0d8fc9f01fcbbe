#!/bin/bash
# Checks a built program: a Windows program of its architecture and of the
# given subsystem (GUI, the default, for UnInstall.exe; CUI for the console
# RecordTool.exe) whose static imports are only DLLs that Windows protects
# (KnownDLLs), so that nothing planted beside the program is loaded before
# its code runs, and nothing else needs to be shipped with it; and shipped
# without its symbol table.
#   check-product.sh <exe> [GUI|CUI]
set -euo pipefail
exe=$1
subsystem=${2:-GUI}
objdump=i686-w64-mingw32-objdump
i686-w64-mingw32-objdump -f "$exe" >/dev/null 2>&1 || objdump=x86_64-w64-mingw32-objdump
dump=$($objdump -p "$exe")

format=$($objdump -f "$exe" | sed -n 's/.*file format //p')
case "$format" in
  pei-i386|pei-x86-64) ;;
  *) echo "check-product: $exe: unexpected format '$format'" >&2; exit 1 ;;
esac
if ! grep -q "Subsystem.*(Windows $subsystem)" <<<"$dump"; then
  echo "check-product: $exe is not a Windows $subsystem program" >&2
  exit 1
fi

allowed='^(kernel32|user32|gdi32|advapi32|shell32|ole32|msvcrt)\.dll$'
bad=0
while read -r dll; do
  if ! grep -qiE "$allowed" <<<"$dll"; then
    echo "check-product: $exe imports $dll, which is not a protected system DLL" >&2
    bad=1
  fi
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$dump")
[ $bad -eq 0 ] || exit 1
if $objdump -f "$exe" | grep -q 'HAS_SYMS'; then
  echo "check-product: $exe still holds its symbol table: link it with -s" >&2
  exit 1
fi
echo "check-product: $exe: $format $subsystem program; imports: $(sed -n 's/^\s*DLL Name: //p' <<<"$dump" | tr '\n' ' ')"
