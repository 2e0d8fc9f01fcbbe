#!/bin/bash
# Installs what the build, the tests and the demonstration need on a Debian
# machine. Does nothing when everything is there already.
set -euo pipefail
source "$(dirname "$0")/common.sh"

packages=(
  cmake ninja-build
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686
  googletest
  wine wine32:i386 wine64
  xvfb x11-utils
  locales
  osslsigncode openssl
)

# Wine maps the names of double-byte files to Unix names only where the
# locale of the code page exists; the tests in code page 932 need it.
make_locale() {
  locale -a 2>/dev/null | grep -qix 'ja_JP.utf8' && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: the locale ja_JP.UTF-8 is missing, so the tests of double-byte file names are skipped;" \
         "run this script as root to make it" >&2
    return 0
  fi
  uninstall_say "making the locale ja_JP.UTF-8 (for the tests in code page 932)"
  localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  make_locale
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages: ${missing[*]}; run this script as root to install them" >&2
  exit 1
fi
uninstall_say "installing ${#missing[@]} missing packages (a few minutes on a fresh machine): ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  uninstall_say "adding the i386 architecture (for wine32)"
  dpkg --add-architecture i386
fi
uninstall_say "updating the package lists"
apt-get update -q
uninstall_say "downloading and installing the packages"
apt-get install -y -q --no-install-recommends "${packages[@]}"
uninstall_say "the packages are installed"
make_locale
