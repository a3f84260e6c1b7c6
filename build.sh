#!/usr/bin/env bash
# Sets up, builds and runs Kerfora on Debian 12. Needs nothing but bash to start with:
#   ./build.sh run     install what is missing, build the release build, start Kerfora
#   ./build.sh test    install what is missing, build the sanitizer build, run every test
#   ./build.sh bench   build the release build and run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc 2>/dev/null || echo 4)

release_build() {
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKF_BUILD_TESTS=OFF >/dev/null
    cmake --build build/release -j "$jobs"
}

case "${1:-}" in
run)
    bash scripts/install-deps.sh
    release_build
    echo "Kerfora has no window yet: the build finished, there is nothing to start."
    ;;
test)
    bash scripts/install-deps.sh
    cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKF_SANITIZE=ON >/dev/null
    cmake --build build/asan -j "$jobs"
    cd build/asan
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs"
    ;;
bench)
    bash scripts/install-deps.sh
    release_build
    for b in build/release/bench/*Bench; do
        echo "== $b"
        "$b"
    done
    ;;
*)
    echo "usage: $0 run|test|bench" >&2
    exit 2
    ;;
esac
