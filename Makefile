# attractor-show: `make run` and `make test` do all the set-up on a fresh Debian 12 machine.

BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

# Debian packages the build, the show and the tests need.
PACKAGES := g++ cmake make pkg-config libsdl2-dev libpng-dev libgtest-dev \
            libbenchmark-dev libx11-dev libxtst-dev xvfb xauth
# The show as a screen saver, tested with the real hosts and two monitors.
PACKAGES += libxres-dev xscreensaver xsecurelock xserver-xorg-core \
            xserver-xorg-video-dummy x11-xserver-utils

SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

.PHONY: all deps build run test bench gallery clean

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
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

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

clean:
	rm -rf $(BUILD)
