BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

ASAN_BUILD ?= build-asan
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
# GCC's flow analysis gives false "may be used uninitialized" under the sanitizers.
SANITIZE_CXX_FLAGS = $(SANITIZE_FLAGS) -Wno-maybe-uninitialized

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: deps configure build test run sanitize release fuzz clean

deps:
	scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	scripts/run-tests $(BUILD)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer;
# any report fails the test that caused it.
sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIMSEL_BUILD_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_CXX_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  scripts/run-tests $(ASAN_BUILD)

# A release folder packed for the update feed; sign it outside the build.
RELEASE_BUILD ?= build-release
FEED ?=
KEY ?=
BUILD_NUMBER ?= 1
release: deps
	cmake -S . -B $(RELEASE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIMSEL_BUILD_TESTS=OFF \
	  -DVIMSEL_BUILD_BENCH=OFF -DVIMSEL_UPDATE_FEED="$(FEED)" -DVIMSEL_UPDATE_KEY="$(KEY)" \
	  -DVIMSEL_BUILD_NUMBER="$(BUILD_NUMBER)"
	cmake --build $(RELEASE_BUILD) -j $(JOBS) --target release_archive

# The page parser and the calendar file under libFuzzer with AddressSanitizer
# and UndefinedBehaviorSanitizer, each for FUZZ_SECONDS from the corpus.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DVIMSEL_FUZZ=ON -DVIMSEL_WERROR=OFF -DVIMSEL_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_page fuzz_calendar
	mkdir -p $(FUZZ_BUILD)/corpus-page $(FUZZ_BUILD)/corpus-calendar
	$(FUZZ_BUILD)/tests/jobpage/fuzz_page -max_total_time=$(FUZZ_SECONDS) $(FUZZ_BUILD)/corpus-page tests/jobpage/corpus
	$(FUZZ_BUILD)/tests/jobpage/fuzz_calendar -max_total_time=$(FUZZ_SECONDS) $(FUZZ_BUILD)/corpus-calendar tests/jobpage/corpus

# Only the app and what it runs (its reaper, sketch runner and modules); the
# tests and benchmarks are built by `make test`.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target vimsel
	$(BUILD)/src/app/vimsel

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
