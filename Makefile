# Conventional verbs over the CMake build.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
CLANG_BUILD ?= build-clang
FUZZ_BUILD ?= fuzz-build
FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
# ON makes every compiler warning an error, as CI builds (the default: ON in a
# clone of the repository, OFF in a release's sources).
WERROR ?=
WERROR_OPTION = $(if $(WERROR),-DTESK_WARNINGS_AS_ERRORS=$(WERROR))

.PHONY: all deps build build-clang test test-sanitize fuzz bench demo install package clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(WERROR_OPTION)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

$(SANITIZE_BUILD)/CMakeCache.txt:
	cmake -S . -B $(SANITIZE_BUILD) -DTESK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(WERROR_OPTION)

test-sanitize: deps $(SANITIZE_BUILD)/CMakeCache.txt
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

$(CLANG_BUILD)/CMakeCache.txt:
	@scripts/install-deps fuzz
	cmake -S . -B $(CLANG_BUILD) -DCMAKE_CXX_COMPILER=clang++ $(WERROR_OPTION)

# Everything built by clang++ as well, for the warnings g++ does not give.
build-clang: $(CLANG_BUILD)/CMakeCache.txt
	cmake --build $(CLANG_BUILD) -j $(JOBS)

$(FUZZ_BUILD)/CMakeCache.txt:
	@scripts/install-deps fuzz
	cmake -S . -B $(FUZZ_BUILD) -DTESK_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ $(WERROR_OPTION)

# Each fuzz target runs for FUZZ_SECONDS, seeded from the test fixtures.
fuzz: $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The figures of docs/benchmarks.md; not part of the test suite.
# Google Benchmark and lv come with the first run; the build looks for them again.
bench: build
	@scripts/install-deps bench
	cmake $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	bench/run-benchmarks $(BUILD)

demo: build
	@scripts/demo $(BUILD)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# tesk_<version>_<arch>.deb in $(BUILD): what install installs, under /usr and /etc.
package: build
	cd $(BUILD) && cpack
	@for tool in lintian hardening-check; do command -v $$tool >/dev/null || \
	  echo "$$tool is not installed: scripts/install-deps package installs it; make test then checks the package with it"; done

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(CLANG_BUILD) $(FUZZ_BUILD)
