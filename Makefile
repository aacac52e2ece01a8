# `make run` and `make test` on a fresh Debian 12 machine; each target installs only the packages
# it needs (tools/install-dependencies, the README's table of targets).

# Build folders, as CMakePresets.json names them.
BUILD := build
SANITIZE_BUILD := build-sanitize
TSAN_BUILD := build-tsan
FUZZ_BUILD := build-fuzz
PACKAGE_BUILD := build-package
# Parallel jobs for every build and test run; JOBS=3 make ... in the environment is honoured.
JOBS ?= $(shell nproc)
ifeq ($(strip $(JOBS)),)
JOBS := $(shell nproc)
endif
export JOBS
# make fuzz: each target's fixed seed and number of runs, so that a commit always gets the same verdict.
FUZZ_SEED ?= 1
FUZZ_RUNS ?= 20000
# make fuzz-campaign: how long, on how many jobs, which targets, and a folder of more documents
# to start from (by default the XML conformance suite's that the fuzz build was configured with).
FUZZ_SECONDS ?= 3600
FUZZ_JOBS ?= $(JOBS)
FUZZ_TARGETS ?= differential
FUZZ_SEEDS ?=
MAKEFLAGS += --no-print-directory
DEPS := tools/install-dependencies

# The program and the two libraries it loads.
PROGRAM_TARGETS := qarvex KVZDLL TLXDLL
BENCH_TARGETS := $(PROGRAM_TARGETS) kvzdll-read order_file xml_bench parse_in_memory log_contention_bench tree_fill_bench bare_window time_to_map
# The first configure of build/ builds the program alone; make test and make bench add their own.
CONFIGURE := cmake --preset release $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DBUILD_TESTING=OFF)

.PHONY: all deps build run test check-clang check-minimal-build sanitize tsan fuzz fuzz-campaign \
	bench bench-check package check-package interface-baseline format check-format lint clean

all: build

# Every set: what CI needs.
deps:
	@$(DEPS) run test format lint clang fuzz bench package interface

build:
	@$(DEPS) run
	@$(CONFIGURE) > /dev/null
	@cmake --build --preset release -j$(JOBS) --target $(PROGRAM_TARGETS)

run: build
	$(BUILD)/bin/qarvex

test:
	@$(DEPS) run test
	@$(CONFIGURE) -DBUILD_TESTING=ON > /dev/null
	@cmake --build --preset release -j$(JOBS)
	ctest --preset release -j$(JOBS)

# The program and its libraries with clang, warnings as errors.
check-clang:
	@$(DEPS) run clang
	@cmake --preset clang > /dev/null
	@cmake --build --preset clang -j$(JOBS)

# The program and its libraries on a fresh Debian 12 root with nothing but the compiler, CMake and
# Qt 6: a packager's Release build at -O3 with Debian's default flags, warnings as errors.
check-minimal-build:
	@$(DEPS) run package
	tests/package/minimal_build.sh

# Every test again, on a build with AddressSanitizer, UndefinedBehaviorSanitizer and leak checks.
sanitize:
	@$(DEPS) run test
	@cmake --preset sanitize > /dev/null
	@cmake --build --preset sanitize -j$(JOBS)
	ctest --preset sanitize -j$(JOBS)

# The tests of the two libraries, the two-thread tests among them, on a build with ThreadSanitizer:
# the programs that call the libraries without the toolkit, which is not built for it.
TSAN_TARGETS := kvzdll_tests tlxdll_tests tlxdll_lifetime_tests
tsan:
	@$(DEPS) run test
	@cmake --preset tsan > /dev/null
	@cmake --build --preset tsan -j$(JOBS) --target $(TSAN_TARGETS)
	ctest --preset tsan -j$(JOBS) -R '^(kvzdll|tlxdll)\.' -E '^kvzdll\.c_caller$$'

# The fuzz targets that ask only the library, side by side, each from its kept inputs alone, for
# FUZZ_RUNS runs from FUZZ_SEED: the same commit always gets the same verdict.
fuzz:
	@$(DEPS) run fuzz
	@cmake --preset fuzz > /dev/null
	@cmake --build --preset fuzz -j$(JOBS)
	fuzz/run.sh gate $(FUZZ_BUILD) $(FUZZ_RUNS) $(FUZZ_SEED)

# A search, not a verdict: FUZZ_TARGETS (the comparison with libxml2 by default) for FUZZ_SECONDS
# on FUZZ_JOBS jobs, going on past each find; what it finds is in build-fuzz/fuzz-artifacts/, for
# a person to triage (docs/fuzzing.md).
fuzz-campaign:
	@$(DEPS) run fuzz
	@cmake --preset fuzz > /dev/null
	@cmake --build --preset fuzz -j$(JOBS)
	fuzz/run.sh campaign $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS) "$(FUZZ_TARGETS)" $(FUZZ_SEEDS)

# The XML libraries side by side, the start-up time, and kvzdll-read beside xmllint and xmlwf as
# whole processes, on this machine: docs/performance.md.
# The targets missed are listed at the end; make bench-check fails on any. A part that stops for
# another reason than a missed target fails either.
BENCH_MISSED_FAILS ?= 0
# bench_part(name, command): the command's table on the terminal and in build/bench-name.log.
define bench_part
{ $(2); echo $$? > $(BUILD)/bench-$(1).status; } | tee $(BUILD)/bench-$(1).log; \
  [ "$$(cat $(BUILD)/bench-$(1).status)" = 0 ] || grep -q MISSED $(BUILD)/bench-$(1).log || \
  { echo "$(1): stopped with status $$(cat $(BUILD)/bench-$(1).status)" >&2; exit 1; }
endef
bench:
	@$(DEPS) run bench
	@$(CONFIGURE) -DQARVEX_BUILD_BENCH=ON > /dev/null
	@cmake --build --preset release -j$(JOBS) --target $(BENCH_TARGETS)
	@$(call bench_part,xml,$(BUILD)/bench/xml_bench)
	@$(call bench_part,parse_in_memory,$(BUILD)/bench/parse_in_memory)
	@$(call bench_part,startup,bench/startup.sh $(BUILD)/bin/qarvex $(BUILD)/bench/bare_window $(BUILD)/bench/time_to_map)
	@$(call bench_part,read_command,bench/read_command.sh $(BUILD)/bin/kvzdll-read $(BUILD)/bench/order_file)
	@if cat $(BUILD)/bench-xml.log $(BUILD)/bench-parse_in_memory.log $(BUILD)/bench-startup.log $(BUILD)/bench-read_command.log | grep MISSED > $(BUILD)/bench-missed.log; then \
	  echo "Targets missed:"; cat $(BUILD)/bench-missed.log; exit $(BENCH_MISSED_FAILS); \
	else echo "Every target met."; fi

bench-check:
	@$(MAKE) bench BENCH_MISSED_FAILS=1

# The Debian source package and its binary packages, -dbgsym ones included, in build-package/,
# as dpkg-buildpackage builds them from debian/; the tests run in the build unless
# DEB_BUILD_OPTIONS=nocheck.
package:
	@$(DEPS) run test package
	@packaging/debian_packages.sh $(PACKAGE_BUILD) $(JOBS)

# lintian's verdict on the source and the binary packages, then the packages installed into a
# fresh Debian root, built against, started there under a virtual display, upgraded to from the
# previous release's, and purged.
check-package: package
	@$(DEPS) run test
	@$(CONFIGURE) -DBUILD_TESTING=ON > /dev/null
	@cmake --build --preset release -j$(JOBS) --target close_window
	tests/package/check_package.sh $(PACKAGE_BUILD) $(BUILD)/tests/bin/close_window $(BUILD)/tests/kvzdll/c_caller_expects

# The libraries' interfaces as the baselines that `ctest -R '^interface\.'` checks them against
# (tests/interface/): made again only for a release, once its interface is settled.
interface-baseline: build
	@$(DEPS) interface
	@for library in KVZDLL TLXDLL; do \
	  sh tests/interface/abi_dump.sh $(BUILD)/lib/lib$$library.so.1 . > tests/interface/$$library.abi || exit 1; \
	done
	@git status --short tests/interface/

# The code's layout (.clang-format): format rewrites it, check-format fails on a difference.
SOURCES = $$(git ls-files '*.cpp' '*.h')
format:
	@$(DEPS) format
	@clang-format -i $(SOURCES)

check-format:
	@$(DEPS) format
	@clang-format --dry-run --Werror $(SOURCES) && echo "formatting: clean"

# clang-tidy's checks (.clang-tidy) on every folder of C++ that is built: the product's, the
# tests', the bench's and the fuzzers'. The folders are the ones git holds .cpp files in, so a new
# one is checked without a change here.
LINT_FOLDERS = $$(git ls-files '*.cpp' | sed 's,/.*,,' | sort -u | paste -sd '|')
lint:
	@$(DEPS) run test bench lint
	@$(CONFIGURE) -DBUILD_TESTING=ON -DQARVEX_BUILD_BENCH=ON > /dev/null
	@cmake --build --preset release -j$(JOBS)
	@run-clang-tidy -quiet -j $(JOBS) -p $(BUILD) "$$PWD/($(LINT_FOLDERS))/.*\.cpp$$" > $(BUILD)/lint.log 2>&1 \
	  && echo "lint: clean" || { grep -E -A3 "(error|warning):" $(BUILD)/lint.log; exit 1; }

clean:
	rm -rf $(BUILD) build-debug build-clang $(PACKAGE_BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
