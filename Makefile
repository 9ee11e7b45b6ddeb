BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

ASAN_BUILD ?= build-asan
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
# GCC's flow analysis gives false "may be used uninitialized" under the sanitizers.
SANITIZE_CXX_FLAGS = $(SANITIZE_FLAGS) -Wno-maybe-uninitialized

.PHONY: deps configure build test run sanitize release clean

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

run: build
	$(BUILD)/src/app/vimsel

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
