#!/usr/bin/env bash
# Sets up, builds and runs Kerfora on Debian 12. Needs nothing but bash to start with:
#   ./build.sh run     install what is missing, build the release build, start Kerfora
#   ./build.sh test    install what is missing, build the sanitizer build, run every test
#   ./build.sh bench   build the release build and run the benchmarks
#   ./build.sh tsan [Test...]
#                      build the ThreadSanitizer build (build/tsan, or $KF_TSAN_BUILD_DIR) and
#                      run the named test binaries, by default every *ConcurrencyTest. Not part
#                      of "test" or of CI: it rebuilds the core with other flags and takes long.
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
    shift
    exec build/release/CoreGui/Kerfora "$@"
    ;;
test)
    started=$SECONDS
    report_time() {
        local rc=$? total=$((SECONDS - started))
        echo "build.sh test: $((total / 60)) min $((total % 60)) s in all (build $((built - started)) s)," \
             "exit $rc"
    }
    built=$started
    trap report_time EXIT
    bash scripts/install-deps.sh
    cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKF_SANITIZE=ON >/dev/null
    cmake --build build/asan -j "$jobs"
    built=$SECONDS
    cd build/asan
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs"
    ;;
bench)
    bash scripts/install-deps.sh
    release_build
    for b in build/release/bench/*Bench build/release/bench/sdk/*Bench; do
        echo "== $b"
        "$b"
    done
    ;;
tsan)
    # Qt and GLib are not built with ThreadSanitizer: tests/tsan.supp silences reports inside
    # them, never in our own code. Any report makes the test binary exit with a failure.
    bash scripts/install-deps.sh
    shift
    tests=("$@")
    if [[ ${#tests[@]} -eq 0 ]]; then
        while IFS= read -r f; do
            tests+=("$(basename "$f" .cpp)")
        done < <(find tests -name '*ConcurrencyTest.cpp' | sort)
    fi
    dir=${KF_TSAN_BUILD_DIR:-build/tsan}
    cmake -S . -B "$dir" -G Ninja -DKF_SANITIZE=OFF -DKF_SHARED_CORE=ON -DKF_BUILD_BENCH=OFF \
        -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1" \
        -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread >/dev/null
    cmake --build "$dir" -j "$jobs" --target "${tests[@]}"
    # ignore_noninstrumented_modules: the memory Qt itself allocates, copies and frees (through
    # malloc, memcpy, free called from Qt) is not checked; Qt orders those with its own futex
    # locks, which the sanitizer cannot see (its event lists, its network thread). Every access
    # made by our own code, Qt's inline templates included, is still checked.
    export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp history_size=7 second_deadlock_stack=1 ignore_noninstrumented_modules=1 ${TSAN_OPTIONS:-}"
    failed=0
    for t in "${tests[@]}"; do
        echo "== $t"
        bin=$(find "$dir/tests" -type f -name "$t" -perm -u+x | head -n 1)
        QT_QPA_PLATFORM=offscreen "$bin" || failed=1
    done
    exit "$failed"
    ;;
*)
    echo "usage: $0 run|test|bench|tsan [Test...]" >&2
    exit 2
    ;;
esac
