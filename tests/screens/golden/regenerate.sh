#!/usr/bin/env bash
# Records the hashes of the golden frames from the current build. Run it only
# after a change of the pictures that is meant, and look at the frames first
# (tavrel render draws any of them).
# Usage: tests/screens/golden/regenerate.sh [BUILD_FOLDER]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-$here/../../../build/release}
TAVREL_WRITE_GOLDEN_FRAMES="$here/frames.txt" "$build/tests/tavrel_test_screens" \
  --gtest_filter='GoldenFrames.*'
echo "wrote $here/frames.txt ($(grep -vc '^#' "$here/frames.txt") frames)"
