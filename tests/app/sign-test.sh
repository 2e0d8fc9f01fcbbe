#!/bin/bash
# Installer authors sign what they ship, the uninstaller included. A copy of
# UnInstall.exe signed with a certificate made here verifies; it then runs a
# whole silent uninstall, and the program it leaves in the temporary folder
# (it moves itself there) still carries a valid signature: nothing in the
# program reads or changes its own bytes.
#
#   sign-test.sh WINE_EXEC UNINSTALL_EXE WORK_DIR
set -euo pipefail
wine_exec=$1
program=$2
work=$3
rm -rf "$work"
mkdir -p "$work/App/Uninst"

fail() {
  echo "sign-test: $*" >&2
  exit 1
}

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=UnInstall Test Publisher" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -n "UnInstall" -h sha256 \
  -in "$program" -out "$work/App/Uninst/UnInstall.exe" >/dev/null
verify() {
  osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.txt" 2>&1 ||
    fail "the signature of $1 does not verify: $(tail -3 "$work/verify.txt")"
}
verify "$work/App/Uninst/UnInstall.exe"
echo "sign-test: the signed copy verifies"

# A small installation: one file, its folder, and the uninstall folder in it.
win=$("$wine_exec" winepath.exe -w "$work" 2>/dev/null | tr -d '\r')
echo "content" >"$work/App/readme.txt"
printf '%s\r\n' "[CopyFile]" "Item1=$win\\App\\readme.txt" "Count=1" "[CreateDir]" "Item1=$win\\App" "Count=1" \
  "[Comm]" "UnInstallFolder=$win\\App\\Uninst" "AppName=Signed Demo" "GUID=SignTest-$$" >"$work/App/Uninst/Setup.qxf"

status=0
"$wine_exec" "$win\\App\\Uninst\\UnInstall.exe" /S "/LOG=$win\\uninstall.log" 2>/dev/null || status=$?
[ $status -eq 0 ] || fail "the signed uninstaller ended with $status: $(tr -d '\r' <"$work/uninstall.log" 2>/dev/null)"
[ ! -e "$work/App" ] || fail "the installation is still there: $(find "$work/App")"

# Where the program went, as its log says.
moved=$(tr -d '\r' <"$work/uninstall.log" | sed -n 's/.*the uninstaller left it as \(.*strQXTemp\.exe\), deleted.*/\1/p')
[ -n "$moved" ] || fail "the log does not say where the program went: $(tr -d '\r' <"$work/uninstall.log")"
unix=$("$wine_exec" winepath.exe -u "$moved" 2>/dev/null | tr -d '\r')
[ -f "$unix" ] || fail "no program at $moved ($unix)"
verify "$unix"
echo "sign-test: the program moved to $moved still verifies"
rm -rf "$work"
