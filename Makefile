# Kinetra: the commands the README shows. Everything goes through CMake in build/.
BUILD ?= build
BENCH_BUILD ?= build-bench
PACKAGE_BUILD ?= build-package
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test bench run format clean package

all: build

deps:
	@bash scripts/deps.sh

configure: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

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
	rm -rf $(BUILD) $(BENCH_BUILD) $(PACKAGE_BUILD)

# The property file reader under libFuzzer with the address and undefined
# behaviour sanitizers; not part of `make test`. FUZZ_RUNS bounds the run.
FUZZ_BUILD ?= build-fuzz
FUZZ_RUNS ?= 1000000
FUZZ_CXX ?= clang++
.PHONY: fuzz
fuzz: deps
	@bash scripts/deps.sh --fuzz
	@mkdir -p $(FUZZ_BUILD)/corpus
	$(FUZZ_CXX) -std=c++20 -O1 -g -Wall -Wextra -Wpedantic -fsanitize=fuzzer,address,undefined \
	  -fno-sanitize-recover=undefined -Isrc fuzz/store_fuzz.cpp src/store/*.cpp -lz -o $(FUZZ_BUILD)/store_fuzz
	$(FUZZ_BUILD)/store_fuzz -runs=$(FUZZ_RUNS) -dict=fuzz/store.dict -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/ \
	  $(FUZZ_BUILD)/corpus fuzz/seeds
