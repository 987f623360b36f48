#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test:
# first the sanitizer builds (AddressSanitizer + UBSan for the model and the
# file readers, ThreadSanitizer for the threaded paths), then the full suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
jobs="${BRILLORA_JOBS:-$(nproc)}"  # BRILLORA_JOBS shares a busy machine

# Runs one sanitizer ctest pass; prints its summary, or everything when it fails.
sanitized_ctest() {
  local log
  log="$(mktemp)"
  if ctest "$@" -j"$jobs" --output-on-failure --no-tests=ignore >"$log" 2>&1; then
    grep -E 'tests passed|Total Test time' "$log" || true; rm -f "$log"
  else
    cat "$log"; rm -f "$log"; return 1
  fi
}

echo "== AddressSanitizer / UndefinedBehaviorSanitizer build"
# Debug (assertions on) at -Og: AddressSanitizer wants some optimisation, and
# without it every trace and encode of the tests runs many times slower.
bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DBRILLORA_SANITIZE=address \
  "-DCMAKE_C_FLAGS_DEBUG=-g -Og" "-DCMAKE_CXX_FLAGS_DEBUG=-g -Og" \
  -DBRILLORA_WITH_SHELL=OFF -DBRILLORA_WITH_BENCHMARKS=OFF -- asan_tests
sanitized_ctest --test-dir build-asan -L asan

echo "== ThreadSanitizer build"
bash scripts/build.sh build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRILLORA_SANITIZE=thread \
  -DBRILLORA_WITH_SHELL=OFF -DBRILLORA_WITH_BENCHMARKS=OFF -- tsan_tests
TSAN_OPTIONS="halt_on_error=1" sanitized_ctest --test-dir build-tsan -L tsan

echo "== Full build and test suite"
bash scripts/build.sh build
ctest --test-dir build -j"$jobs" --output-on-failure
