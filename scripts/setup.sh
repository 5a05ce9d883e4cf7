#!/usr/bin/env bash
# Fresh machine to working modules: install, build, run the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
octave-cli --no-gui --norc --no-history --quiet --eval "addpath(fullfile(pwd, 'build', 'modules')); run(fullfile(pwd, 'demo', 'demo.m'))"
