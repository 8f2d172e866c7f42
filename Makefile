# attractor-show: `make run` and `make test` do all the set-up on a fresh Debian 12 machine.

# Each compiler builds in a folder of its own: `make CXX=clang++ test` uses build-clang.
BUILD ?= build$(if $(findstring clang,$(notdir $(CXX))),-clang)
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release
# WERROR=ON turns every compiler warning into an error (CI builds so).
WERROR ?= OFF
# The compiler goes to cmake only when it was chosen (make's own default is g++).
CMAKE_COMPILER := $(if $(filter default,$(origin CXX)),,-DCMAKE_CXX_COMPILER=$(CXX))

# The sanitized build: its own folder, every test and a sweep of every scene under it.
SANITIZE_BUILD ?= $(BUILD)-sanitize
SANITIZE_FLAGS := -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all \
                  -fno-omit-frame-pointer
# Allocations are unwound in full, not by frame pointers alone: libdbus has none,
# and tools/lsan.supp names its leak by a frame inside it.
SANITIZE_ENV := ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:strict_string_checks=1 \
                LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
                UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

CLANG_FORMAT ?= clang-format

# Debian packages the build, the show and the tests need.
PACKAGES := g++ cmake make pkg-config libsdl2-dev libpng-dev libgtest-dev \
            libbenchmark-dev libx11-dev libxtst-dev xvfb xauth
PACKAGES += $(if $(findstring clang,$(notdir $(CXX))),clang)

SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

.PHONY: all deps build run test bench gallery clang sanitize format-check clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) $(CMAKE_COMPILER) -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/attractor-show

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD)/attractor_bench

gallery: build
	./tools/make_gallery.sh $(BUILD)/attractor-still docs/gallery

# The same tests built by clang++.
clang:
	$(MAKE) CXX=clang++ test

sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" $(CMAKE_COMPILER) -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)
	$(SANITIZE_ENV) ./tools/sanitizer_sweep.sh $(SANITIZE_BUILD)/attractor-still $(JOBS)

format-check: PACKAGES += clang-format
format-check: deps
	CLANG_FORMAT=$(CLANG_FORMAT) ./tools/format_check.sh

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
