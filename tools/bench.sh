#!/bin/bash
# Builds and runs the benchmarks under Wine and prints their figures.
#
#   bash tools/bench.sh [--setup SETUP]... [BENCH [ARGUMENTS...]]
#
# The shipped program is the 32-bit build. Where the machine runs 32-bit
# code, it is measured as users meet it: in a 64-bit prefix (as on 64-bit
# Windows, under WoW64), setup i686-win64, and in a 32-bit prefix, setup
# i686-win32; and the 64-bit build beside it, setup x86_64. Where the
# machine runs no 32-bit code but can emulate it (see tools/test.sh), the
# 32-bit build runs under WoW64 emulated, setup i686-emulated: its times are
# the emulator's and are marked as not comparable, with no speed ratios;
# its memory figures hold. --setup picks setups (repeat it for several);
# BENCH (bench_uninstall, bench_recordfile) runs one benchmark with its
# arguments.
set -euo pipefail
source "$(dirname "$0")/common.sh"

setups=()
while [ $# -gt 0 ]; do
  case "$1" in
    --setup) setups+=("$2"); shift 2 ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) break ;;
  esac
done
only_bench=${1:-}
[ $# -eq 0 ] || shift
bench_arguments=("$@")

bash "$uninstall_root/tools/setup.sh"

# 32-bit code runs here, or runs emulated, or not at all; the probe answers
# for every prefix.
runner=$(uninstall_i686_runner)
if [ ${#setups[@]} -eq 0 ]; then
  case "$runner" in
    native) setups=(i686-win64 i686-win32 x86_64) ;;
    emulated)
      uninstall_say "this kernel runs no 32-bit code: the shipped i686 build is measured emulated (its times are" \
                    "not comparable, its memory figures hold), and the x86_64 build beside it"
      setups=(i686-emulated x86_64) ;;
    *)
      uninstall_say "the shipped i686 build cannot be measured here: Wine runs no 32-bit programs on this" \
                    "machine, not even emulated (see the README); measuring the x86_64 build of the same sources instead"
      setups=(x86_64) ;;
  esac
fi
for setup in "${setups[@]}"; do
  case "$setup" in
    x86_64) ;;
    i686-win64|i686-win32)
      if [ "$runner" != native ]; then
        uninstall_say "$setup cannot be measured here: Wine runs no 32-bit programs natively on this machine"
        exit 1
      fi ;;
    i686-emulated)
      if [ "$runner" = none ] && ! { uninstall_fetch_qemu && uninstall_in_emulation /usr/lib/wine/wine --version; } >/dev/null 2>&1; then
        uninstall_say "$setup cannot be measured here: 32-bit Wine cannot run emulated on this machine"
        exit 1
      fi ;;
    *) echo "bench: unknown setup '$setup' (i686-win64, i686-win32, i686-emulated, x86_64)" >&2; exit 2 ;;
  esac
done

# The prefix for the i686 build under 64-bit Wine: made by the 64-bit
# loader, then run by the 32-bit one, which takes 32-bit programs there.
win64_prefix=$uninstall_root/build/i686/wineprefix-win64
emulated_prefix=$uninstall_root/build/i686/wineprefix-emulated

# bench_in SETUP PROGRAM [ARGUMENTS...]: runs a program of the setup's build
# in the setup's prefix.
bench_in() {
  local setup=$1
  shift
  case "$setup" in
    x86_64) "$uninstall_root/build/x86_64/wine-exec.sh" "$@" ;;
    i686-win32) "$uninstall_root/build/i686/wine-exec.sh" "$@" ;;
    i686-win64)
      (
        UNINSTALL_WOW64=1 uninstall_wine_environment i686 "$win64_prefix"
        [ -f "$WINEPREFIX/system.reg" ] || uninstall_init_prefix
        exec "$WINELOADER" "$@"
      ) ;;
    i686-emulated)
      UNINSTALL_BENCH_EMULATED=1 uninstall_in_emulation bash -c '
        source "$1/tools/common.sh"; shift
        uninstall_wine_environment i686 "$0"
        [ -f "$WINEPREFIX/system.reg" ] || uninstall_init_prefix
        exec "$WINELOADER" "$@"' "$emulated_prefix" "$uninstall_root" "$@" ;;
  esac
}

bench_stop_all() {
  local setup
  for setup in "${setups[@]}"; do
    case "$setup" in
      x86_64) "$uninstall_root/build/x86_64/wine-exec.sh" --stop ;;
      i686-win32) "$uninstall_root/build/i686/wine-exec.sh" --stop ;;
      i686-win64) WINEPREFIX=$win64_prefix /usr/lib/wine/wineserver64 -k ;;
      i686-emulated) WINEPREFIX=$emulated_prefix uninstall_in_emulation /usr/lib/wine/wineserver64 -k ;;
    esac
  done >/dev/null 2>&1 || true
}

built=""
for setup in "${setups[@]}"; do
  arch=${setup%%-*}
  [[ " $built " == *" $arch "* ]] && continue
  uninstall_build "$arch" bench_uninstall bench_recordfile
  built="$built $arch"
done
trap 'bench_stop_all; uninstall_stop_display' EXIT
uninstall_start_display
for setup in "${setups[@]}"; do
  build=$uninstall_root/build/${setup%%-*}
  for bench in "$build"/bin/bench_*.exe; do
    name=$(basename "$bench" .exe)
    [ -z "$only_bench" ] || [ "$only_bench" = "$name" ] || continue
    echo "== $name ($setup)"
    bench_in "$setup" "$bench" "${bench_arguments[@]}"
  done
done
