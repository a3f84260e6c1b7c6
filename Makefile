# Thin wrapper: `make run` builds (and, once it has a window, starts) Kerfora;
# `make test` builds the sanitizer build and runs the whole suite.
JOBS ?= $(shell nproc)

.PHONY: deps build run test bench clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKF_BUILD_TESTS=OFF >/dev/null
	@cmake --build build/release -j $(JOBS)

run: build
	@echo "Kerfora has no window yet: the build finished, there is nothing to start."

test: deps
	@cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKF_SANITIZE=ON -DKF_BUILD_BENCH=ON >/dev/null
	@cmake --build build/asan -j $(JOBS)
	@cd build/asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in build/release/bench/*Bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build
