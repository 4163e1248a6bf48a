# The two commands of the quick start are `make run` and `make test`; both install what is
# missing first. The other targets are for developers and CI.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60

.PHONY: run test test-asan test-tsan bench fuzz screenshots deps build clean

deps:
	@./scripts/install-deps

build: deps
	cmake -S . -B build $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

run: build
	./build/trackfold

test: build
	cd build && ctest --output-on-failure -j $(JOBS)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	cmake -S . -B build-asan -DTRACKFOLD_SANITIZE=ON -DTRACKFOLD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS)

# The playback and database tests (the threads of the core) under ThreadSanitizer, and the
# command line's play and probe commands, which run the decoder's threads in the program itself.
test-tsan: deps
	cmake -S . -B build-tsan -DTRACKFOLD_TSAN=ON -DTRACKFOLD_BENCH=OFF -DTRACKFOLD_GUI=OFF -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS) --target test_core_playback test_core_database test_core_collect test_cli
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) -L 'core/(playback|database)'
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) -L 'core/collect' -R '^ReadAhead\.'
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) -L '^cli$$' -R '^(PlayCommand|ProbeCommand|ParallelRead)\.'

# The windows drawn offscreen to build/screenshots/*.png.
screenshots: build
	QT_QPA_PLATFORM=offscreen ./build/trackfold-screenshots build build/screenshots

# The benchmarks, then the whole-program runs: cataloguing against its peers, the database
# through the command line, and the desktop program's start on the same catalogue.
bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	cmake --build build-bench -j $(JOBS) --target trackfold-bench-tagread
	@for b in build-bench/*_bench; do echo "== $$b"; $$b; done
	@echo "== bench/peers.py"; bench/peers.py --build build-bench
	@echo "== bench/parallel_add.py"; bench/parallel_add.py --build build-bench --runs 3
	@echo "== bench/database_cli.py"; bench/database_cli.py --build build-bench --runs 3
	@echo "== bench/gui_start.py"; bench/gui_start.py --build build-bench --runs 3

# Each fuzz target for FUZZ_SECONDS, starting from its seed corpus in fuzz/corpus/NAME.
fuzz: deps
	CXX=clang++ cmake -S . -B build-fuzz -DTRACKFOLD_FUZZ=ON -DTRACKFOLD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS)
	@for f in build-fuzz/*_fuzz; do \
		name=$$(basename $$f); mkdir -p build-fuzz/corpus/$$name; \
		echo "== $$name for $(FUZZ_SECONDS) s"; \
		$$f -max_total_time=$(FUZZ_SECONDS) -max_len=65536 build-fuzz/corpus/$$name fuzz/corpus/$$name || exit 1; \
	done

clean:
	rm -rf build build-asan build-tsan build-bench build-fuzz
