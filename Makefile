# attractor-show: `make run` and `make test` do all the set-up on a fresh Debian 12 machine.

# Each compiler builds in a folder of its own: `make CXX=clang++ test` uses build-clang.
BUILD ?= build$(if $(findstring clang,$(notdir $(CXX))),-clang)
PACKAGE_BUILD ?= $(BUILD)-package
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release
PREFIX ?= /usr/local
# WERROR=ON turns every compiler warning into an error (CI builds so).
WERROR ?= OFF
# The compiler goes to cmake only when it was chosen (make's own default is g++).
CMAKE_COMPILER := $(if $(filter default,$(origin CXX)),,-DCMAKE_CXX_COMPILER=$(CXX))
CONFIGURE := cmake -S . -B $(BUILD) $(CMAKE_FLAGS) $(CMAKE_COMPILER) \
             -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR)

# The sanitized build: its own folder, every test and a sweep of every scene under it.
SANITIZE_BUILD ?= $(BUILD)-sanitize
SANITIZE_FLAGS := -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all \
                  -fno-omit-frame-pointer
# Allocations are unwound by frame pointers, the sanitizers' fast way: unwinding
# each in full made a start through Mesa's software renderer (a window of a
# 30-bit screen) take tens of seconds. tools/lsan.supp therefore names the one
# foreign leak by its library, which the first frame always shows.
SANITIZE_ENV := ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
                LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
                UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

CLANG_FORMAT ?= clang-format

# Debian packages to build and run the show and attractor-still.
RUN_PACKAGES := g++ cmake make pkg-config libsdl2-dev libpng-dev libx11-dev \
                libwayland-dev libxkbcommon-dev libwayland-bin wayland-protocols \
                libxss-dev libxext-dev libxrandr-dev libgif-dev
RUN_PACKAGES += $(if $(findstring clang,$(notdir $(CXX))),clang)
# ... to build the Debian package (dpkg-shlibdeps, `file` for CPack, objcopy).
PACKAGE_PACKAGES := dpkg-dev file binutils
# ... and for the tests and the benchmark.
TEST_PACKAGES := libgtest-dev libbenchmark-dev libxtst-dev xvfb xauth \
                 libxml2-utils desktop-file-utils groff-base man-db mandoc $(PACKAGE_PACKAGES) lintian \
                 sway grim wtype swaylock weston
# ... and the show as a screen saver, tested with the real hosts and two monitors.
TEST_PACKAGES += libxres-dev xscreensaver xsecurelock xserver-xorg-core \
                 xserver-xorg-video-dummy x11-xserver-utils openbox

.PHONY: all deps deps-run deps-package build build-tests run test bench gallery install package \
        clang sanitize format-check clean

all: build

# Installs what is missing with apt-get, as root or through sudo; with
# neither, names the missing packages on one line and fails.
define install_missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" -eq 0 ]; then sudo=""; \
	  elif command -v sudo >/dev/null 2>&1; then sudo="sudo"; \
	  else echo "Missing Debian packages; as root, run: apt-get install$$missing" >&2; exit 1; fi; \
	  echo "installing:$$missing"; \
	  $$sudo apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install_missing,$(RUN_PACKAGES) $(TEST_PACKAGES))

deps-run:
	$(call install_missing,$(RUN_PACKAGES))

deps-package:
	$(call install_missing,$(RUN_PACKAGES) $(PACKAGE_PACKAGES))

$(BUILD)/CMakeCache.txt:
	$(CONFIGURE)

build: deps-run $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Configured again each time, so tests left out by an earlier build without
# GoogleTest are built once it is installed.
build-tests: deps
	$(CONFIGURE) -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/attractor-show

test: build-tests
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

bench: build-tests
	./$(BUILD)/attractor_bench
	./$(BUILD)/present_bench
	./$(BUILD)/replay_bench
	./$(BUILD)/still_bench
	./$(BUILD)/dark_scene_bench
	./$(BUILD)/picture_save_bench
	./$(BUILD)/surface_bench
	./$(BUILD)/catch_up_bench
	tools/present_targets.sh $(BUILD)

gallery: build
	./tools/make_gallery.sh $(BUILD)/attractor-still docs/gallery
	./tools/make_gallery_animation.sh $(BUILD)/attractor-still docs/gallery

# DESTDIR, when given, is put in front of every installed path.
install: build
	DESTDIR="$(DESTDIR)" tools/install_tree.sh install $(BUILD) $(PREFIX)

# Removes what `make install` with the same PREFIX and DESTDIR put there.
.PHONY: uninstall
uninstall:
	DESTDIR="$(DESTDIR)" tools/install_tree.sh uninstall $(BUILD) $(PREFIX)

# The package holds only the programs: its own Release build, without tests.
package: deps-package
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB

# The same tests built by clang++.
clang:
	$(MAKE) CXX=clang++ test

sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" $(CMAKE_COMPILER) -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)
	$(SANITIZE_ENV) ./tools/sanitizer_sweep.sh $(SANITIZE_BUILD)/attractor-still $(JOBS)

format-check: RUN_PACKAGES += clang-format
format-check: deps-run
	CLANG_FORMAT=$(CLANG_FORMAT) ./tools/format_check.sh

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD) $(SANITIZE_BUILD)
