# Convenience targets; build.sh does the work and needs nothing but bash.
.PHONY: run test bench clean

run:
	@./build.sh run

test:
	@./build.sh test

bench:
	@./build.sh bench

clean:
	rm -rf build
