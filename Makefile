# Everything a fresh Debian 12 machine needs: `make run` and `make test`.

# Build folders, as CMakePresets.json names them.
BUILD := build
SANITIZE_BUILD := build-sanitize
TSAN_BUILD := build-tsan
FUZZ_BUILD := build-fuzz
PACKAGE_BUILD := build-package
JOBS := $$(nproc)
FUZZ_SECONDS ?= 60
# The documents that the document targets start from besides their own; by default the XML
# conformance suite's folder that the fuzz build was configured with.
FUZZ_SEEDS ?=
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build run test check-builds check-minimal-build sanitize tsan fuzz bench package check-package interface-baseline format check-format lint clean

all: build

deps:
	@tools/install-dependencies

configure: deps
	@cmake --preset release > /dev/null

build: configure
	@cmake --build --preset release -j$(JOBS)

run: build
	$(BUILD)/bin/qarvex

test: build
	ctest --preset release -j$(JOBS)

# The builds that make test does not make, warnings as errors: everything at -O3 with GCC, as a
# plain Release build makes it, and the program and its libraries with clang.
check-builds: deps
	@for preset in gcc-release clang; do \
	  cmake --preset $$preset > /dev/null && cmake --build --preset $$preset -j$(JOBS) || exit 1; \
	done

# The program and its libraries on a fresh Debian 12 root with nothing but the compiler, CMake,
# Qt 6 and pugixml: a packager's Release build with Debian's default flags and no workbench; then,
# with GoogleTest added and no clang, the tests and the fuzz targets' replays.
check-minimal-build: deps
	tests/package/minimal_build.sh

# Every test again, on a build with AddressSanitizer, UndefinedBehaviorSanitizer and leak checks.
sanitize: deps
	@cmake --preset sanitize > /dev/null
	@cmake --build --preset sanitize -j$(JOBS)
	ctest --preset sanitize -j$(JOBS)

# The tests of the two libraries, the two-thread tests among them, on a build with ThreadSanitizer:
# the programs that call the libraries without the toolkit, which is not built for it.
TSAN_TARGETS := kvzdll_tests tlxdll_tests tlxdll_lifetime_tests
tsan: deps
	@cmake --preset tsan > /dev/null
	@cmake --build --preset tsan -j$(JOBS) --target $(TSAN_TARGETS)
	ctest --preset tsan -j$(JOBS) -R '^(kvzdll|tlxdll)\.' -E '^kvzdll\.c_caller$$'

# Each libFuzzer target of fuzz/ for FUZZ_SECONDS, built with clang, AddressSanitizer and UBSan.
fuzz: deps
	@cmake --preset fuzz > /dev/null
	@cmake --build --preset fuzz -j$(JOBS)
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_SEEDS)

# The XML libraries side by side and the start-up time, on this machine: docs/performance.md.
bench: build
	@status=0; \
	$(BUILD)/bench/xml_bench || status=1; \
	$(BUILD)/bench/parse_in_memory || status=1; \
	bench/startup.sh $(BUILD)/bin/qarvex $(BUILD)/bench/bare_window $(BUILD)/bench/time_to_map || status=1; \
	exit $$status

# The Debian package, in build-package/package/, built as Debian builds its packages: with the
# hardening flags of dpkg-buildflags (CMake reads no CPPFLAGS, so they join CXXFLAGS).
package: deps
	@eval "$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)" && \
	  CXXFLAGS="$$CXXFLAGS $$CPPFLAGS" cmake --preset package > /dev/null
	@cmake --build --preset package -j$(JOBS)
	@cd $(PACKAGE_BUILD) && cpack > cpack.log && ls $$PWD/package/*.deb || { cat cpack.log; exit 1; }

# lintian's verdict on the package, then the package installed into a fresh Debian root, started
# there under a virtual display, and purged.
check-package: package build
	tests/package/check_package.sh $(PACKAGE_BUILD)/package $(BUILD)/tests/bin/close_window $(BUILD)/tests/kvzdll/c_caller_expects

# The libraries' interfaces as the baselines that `ctest -R '^interface\.'` checks them against
# (tests/interface/): made again only for a release, once its interface is settled.
interface-baseline: build
	@for library in KVZDLL TLXDLL; do \
	  sh tests/interface/abi_dump.sh $(BUILD)/lib/lib$$library.so.1 . > tests/interface/$$library.abi || exit 1; \
	done
	@git status --short tests/interface/

# The code's layout (.clang-format): format rewrites it, check-format fails on a difference.
SOURCES = $$(git ls-files '*.cpp' '*.h')
format: deps
	@clang-format -i $(SOURCES)

check-format: deps
	@clang-format --dry-run --Werror $(SOURCES) && echo "formatting: clean"

# clang-tidy's checks (.clang-tidy) on the program and the libraries, and its naming scheme on
# the tests, the bench and the fuzzers too.
lint: build
	@run-clang-tidy -quiet -j $(JOBS) -p $(BUILD) "$$PWD/(app|window|order|binding|libs|platform|shared_text|kvzdll|tlxdll|tests|bench|fuzz)/.*\.cpp$$" > $(BUILD)/lint.log 2>&1 \
	  && echo "lint: clean" || { grep -E -A3 "(error|warning):" $(BUILD)/lint.log; exit 1; }

clean:
	rm -rf $(BUILD) build-debug build-gcc-release build-clang $(PACKAGE_BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
