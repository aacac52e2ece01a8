# Everything a fresh Debian 12 machine needs: `make run` and `make test`.
BUILD := build
SANITIZE_BUILD := build-sanitize
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build run test sanitize fuzz package check-package clean

all: build

deps:
	@tools/install-dependencies

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD) -j$$(nproc)

run: build
	$(BUILD)/bin/qarvex

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)

# Every test again, on a build with AddressSanitizer, UndefinedBehaviorSanitizer and leak checks.
sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQARVEX_SANITIZE=ON > /dev/null
	@cmake --build $(SANITIZE_BUILD) -j$$(nproc)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j$$(nproc)

# Each libFuzzer target of fuzz/ for FUZZ_SECONDS, built with clang, AddressSanitizer and UBSan.
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DQARVEX_FUZZ=ON > /dev/null
	@cmake --build $(FUZZ_BUILD) -j$$(nproc)
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The Debian package, in build/package/.
package: build
	@cd $(BUILD) && cpack > /dev/null && ls package/*.deb

# The package unpacked into a throw-away root and started from its desktop entry.
check-package: package
	tests/package/check_package.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
