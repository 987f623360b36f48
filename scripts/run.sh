#!/usr/bin/env bash
# Installs what is needed, builds everything and starts Brillora.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh build
exe="$root/build/shell/qt/brillora"
if [ -x "$exe" ]; then
  exec "$exe" "$@"
fi
echo "Brillora's libraries are built, but the desktop shell was not (BRILLORA_WITH_SHELL=OFF), so no window opens."
