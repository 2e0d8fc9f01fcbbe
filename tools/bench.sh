#!/bin/bash
# Builds and runs the benchmarks under Wine and prints their figures.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$uninstall_root/tools/setup.sh"
arch=$(uninstall_runnable_arch)
uninstall_build "$arch"
build=$uninstall_root/build/$arch
trap '"$build/wine-exec.sh" --stop >/dev/null 2>&1 || true; uninstall_stop_display' EXIT
uninstall_start_display
for bench in "$build"/bin/bench_*.exe; do
  echo "== $(basename "$bench" .exe) ($arch)"
  "$build/wine-exec.sh" "$bench"
done
