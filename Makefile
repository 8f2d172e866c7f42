# attractor-show: `make run` and `make test` do all the set-up on a fresh Debian 12 machine.

BUILD ?= build
PACKAGE_BUILD ?= $(BUILD)-package
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release
PREFIX ?= /usr/local

# Debian packages to build and run the show and attractor-still.
RUN_PACKAGES := g++ cmake make pkg-config libsdl2-dev libpng-dev libx11-dev
# ... to build the Debian package (dpkg-shlibdeps, and `file` for CPack).
PACKAGE_PACKAGES := dpkg-dev file
# ... and for the tests and the benchmark.
TEST_PACKAGES := libgtest-dev libbenchmark-dev libxtst-dev xvfb xauth \
                 libxml2-utils desktop-file-utils groff-base man-db mandoc $(PACKAGE_PACKAGES) \
                 libwayland-dev libxkbcommon-dev sway grim

.PHONY: all deps deps-run deps-package build build-tests run test bench gallery install package clean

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
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: deps-run $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Configured again each time, so tests left out by an earlier build without
# GoogleTest are built once it is installed.
build-tests: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/attractor-show

test: build-tests
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

bench: build-tests
	./$(BUILD)/attractor_bench
	./$(BUILD)/present_bench

gallery: build
	./tools/make_gallery.sh $(BUILD)/attractor-still docs/gallery

# DESTDIR, when given, is put in front of every installed path.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

# The package holds only the programs: its own Release build, without tests.
package: deps-package
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD)
