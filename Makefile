# Everything a fresh Debian 12 machine needs: `make run` and `make test`.
BUILD := build

.PHONY: all deps configure build run test clean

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

clean:
	rm -rf $(BUILD)
