#!/usr/bin/env bash
# Records the raster output digests of tests/data/planning/raster-golden.txt from the current
# build of the tree. Run it only on a build whose raster output is known to be right; the
# equivalence test then holds every later build to these figures.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/asan}
cmake --build "$build" --target RasterOutputGoldenTest
binary=$(find "$build/tests" -name RasterOutputGoldenTest -type f | head -n 1)
QT_QPA_PLATFORM=offscreen KF_RASTER_GOLDEN_OUT="$PWD/tests/data/planning/raster-golden.txt" "$binary" \
    --gtest_filter='RasterOutputGolden.EveryModeAngleAndRouteWritesTheRecordedOutput'
