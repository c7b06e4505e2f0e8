# Front door: make run | make test | make bench | make fuzz | make call
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
WERROR ?= OFF

.PHONY: all deps build build-asan run test bench fuzz call clean

all: build

deps:
	@./scripts/install-deps

build: deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHATCHWAY_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -- --no-print-directory -j $(JOBS)

build-asan: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DHATCHWAY_SANITIZE=ON -DHATCHWAY_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-asan -- --no-print-directory -j $(JOBS)

# A LOCAL survey in this terminal, in the ready door directory examples/.
run: build
	@cd examples && ../build/askwell LOCAL

# Every test, first under AddressSanitizer (with leak checking) and UndefinedBehaviorSanitizer,
# then the normal build; each run ends with one line, or with the failing tests' output. The
# layer check comes first.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/curses-leaks.supp \
	UBSAN_OPTIONS=print_stacktrace=1
test: build build-asan
	@./scripts/check-layers
	@$(SANITIZER_ENV) ./scripts/run-tests build-asan "tests under AddressSanitizer and UndefinedBehaviorSanitizer" $(JOBS)
	@./scripts/run-tests build "tests" $(JOBS)

# Figures of whole calls on a pseudo-terminal; it prints and never fails on a figure.
bench: build
	@./scripts/install-deps strace
	@build/bench/askwell-bench build/askwell

FUZZ_SECONDS ?= 30
fuzz:
	@./scripts/install-deps clang libclang-rt-dev
	@CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHATCHWAY_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@./scripts/run-fuzz build-fuzz $(FUZZ_SECONDS)

# A remote call as a BBS would make it: a listener on 127.0.0.1 that runs the door per connection.
call: build
	@./scripts/call-listener

clean:
	rm -rf build build-asan build-fuzz
