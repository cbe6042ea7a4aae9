# Kinetra: the commands the README shows. Everything goes through CMake in build/.
BUILD ?= build
BENCH_BUILD ?= build-bench
PACKAGE_BUILD ?= build-package
SANITIZE_BUILD ?= build-sanitize
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS ?= $(shell nproc)
# UNITY=ON compiles each target's files in batches: a cold build (CI) takes
# far less time, a rebuild after one edit more, so it is off by default.
UNITY ?= OFF

.PHONY: all deps configure build test sanitize bench run format clean package

all: build

deps:
	@bash scripts/deps.sh

configure: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_UNITY_BUILD=$(UNITY)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole test suite again in a Debug build under the address and undefined
# behaviour sanitizers; any report fails the run. The benchmarks are left out
# of this tree: they add build time and no coverage.
# -O1 runs the suite about twice as fast as -O0 and keeps the reports exact;
# line tables (-g1) are all a report's stack needs. GCC's maybe-uninitialized
# analysis misfires on the instrumented standard library (std::regex), so
# that one warning is not an error here.
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
SANITIZE_CXX_FLAGS := $(SANITIZE_FLAGS) -O1 -Wno-error=maybe-uninitialized
sanitize: deps
	@test -f $(SANITIZE_BUILD)/CMakeCache.txt || cmake -S . -B $(SANITIZE_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	  -DKINETRA_BUILD_BENCH=OFF -DCMAKE_UNITY_BUILD=$(UNITY) -DCMAKE_CXX_FLAGS="$(SANITIZE_CXX_FLAGS)" -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
	  -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:halt_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

bench: deps
	@test -f $(BENCH_BUILD)/CMakeCache.txt || cmake -S . -B $(BENCH_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DKINETRA_BUILD_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	bash scripts/bench.sh $(BENCH_BUILD)

run: build
	@test -x $(BUILD)/app/kinetra || { echo "The program is not built yet."; exit 1; }
	$(BUILD)/app/kinetra

format:
	@bash scripts/format.sh

# A Debian package (build-package/kinetra_VERSION_ARCH.deb) from a Release
# build of the program and kinetra-run, installed under /usr.
package: deps
	@bash scripts/deps.sh --package
	@test -f $(PACKAGE_BUILD)/CMakeCache.txt || cmake -S . -B $(PACKAGE_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_INSTALL_PREFIX=/usr -DKINETRA_BUILD_TESTS=OFF -DKINETRA_BUILD_BENCH=OFF
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB
	@ls $(PACKAGE_BUILD)/*.deb

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) $(PACKAGE_BUILD) $(SANITIZE_BUILD)

# The property file reader under libFuzzer with the address and undefined
# behaviour sanitizers; not part of `make test`. FUZZ_RUNS bounds the run.
# CMake builds it from the store library's own source list (fuzz/CMakeLists.txt).
FUZZ_BUILD ?= build-fuzz
FUZZ_RUNS ?= 1000000
FUZZ_CXX ?= clang++
.PHONY: fuzz
fuzz: deps
	@bash scripts/deps.sh --fuzz
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DKINETRA_BUILD_FUZZ=ON -DKINETRA_BUILD_UI=OFF -DKINETRA_BUILD_TESTS=OFF \
	  -DKINETRA_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) --target store_fuzz -j $(JOBS)
	@mkdir -p $(FUZZ_BUILD)/corpus
	$(FUZZ_BUILD)/fuzz/store_fuzz -runs=$(FUZZ_RUNS) -dict=fuzz/store.dict -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/ \
	  $(FUZZ_BUILD)/corpus fuzz/seeds
	$(MAKE) fuzz-restore

# The restore path under libFuzzer: plan files into the savers of the
# offscreen windows (fuzz/restore_fuzz.cpp), in a clang tree of its own.
FUZZ_RESTORE_BUILD ?= build-fuzz-restore
FUZZ_RESTORE_FLAGS := -O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined \
  -fno-omit-frame-pointer
.PHONY: fuzz-restore
fuzz-restore: deps
	@bash scripts/deps.sh --fuzz
	@test -f $(FUZZ_RESTORE_BUILD)/CMakeCache.txt || cmake -S . -B $(FUZZ_RESTORE_BUILD) $(GENERATOR) \
	  -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DCMAKE_BUILD_TYPE=Debug -DKINETRA_BUILD_BENCH=OFF -DKINETRA_LIBFUZZER=ON \
	  -DCMAKE_CXX_FLAGS="$(FUZZ_RESTORE_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
	cmake --build $(FUZZ_RESTORE_BUILD) --target restore_fuzz -j $(JOBS)
	@mkdir -p $(FUZZ_RESTORE_BUILD)/corpus
	QT_QPA_PLATFORM=offscreen $(FUZZ_RESTORE_BUILD)/tests/restore_fuzz -runs=$(FUZZ_RUNS) -dict=fuzz/store.dict \
	  -print_final_stats=1 -artifact_prefix=$(FUZZ_RESTORE_BUILD)/ $(FUZZ_RESTORE_BUILD)/corpus fuzz/restore_seeds
