# Everything a fresh Debian 12 machine needs: `make run` and `make test`.
BUILD := build
SANITIZE_BUILD := build-sanitize
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build run test sanitize package check-package clean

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

# The Debian package, in build/package/.
package: build
	@cd $(BUILD) && cpack > /dev/null && ls package/*.deb

# The package unpacked into a throw-away root and started from its desktop entry.
check-package: package
	tests/package/check_package.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
