#!/usr/bin/env bash
# The whole test suite: C++ unit tests and the Octave tests of every module.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
