#!/usr/bin/env bash
# Configures and builds one build folder.  Usage: build.sh DIR [cmake options...] [-- targets...]
# BRILLORA_JOBS sets the number of parallel jobs (default: every core).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$1"; shift
opts=(); targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then shift; targets=("$@"); break; fi
  opts+=("$1"); shift
done
cmake -S "$root" -B "$root/$dir" -G Ninja "${opts[@]}" >/dev/null
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$root/$dir" -j"${BRILLORA_JOBS:-$(nproc)}" --target "${targets[@]}"
else
  cmake --build "$root/$dir" -j"${BRILLORA_JOBS:-$(nproc)}"
fi
