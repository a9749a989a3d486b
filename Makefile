# Entry points: `make run` and `make test` set up a fresh Debian machine, build and go.
BUILD ?= build
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

PREFIX ?= /usr/local

.PHONY: all setup configure build run test bench asan release install deb clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Starts ZUBEN in $(BUILD)/run on the bundled lambda map (the folder is filled only where files
# are missing, so the work saved there survives).
run: build
	@bash scripts/prepare-run.sh $(BUILD)/run
	@cd $(BUILD)/run && ORVATOPS=$(abspath $(BUILD))/orvatops $(abspath $(BUILD))/zuben

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Benchmarks draw into memory only: no window.
bench: build
	@for b in $(BUILD)/bench/*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then ZUBEN_HEADLESS=1 "$$b" || exit 1; fi; \
	done

# The test suite once more, built with AddressSanitizer and UndefinedBehaviorSanitizer.
asan: setup
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZUBEN_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ctest --output-on-failure -j $(JOBS)

# A Release build (-O3), compiled only: the optimiser brings warnings of its own, and -Werror
# holds there too.
release: setup
	@cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-release -j $(JOBS)

# Installs the programs, tables, examples, guides, man pages, desktop entry and icon under
# PREFIX (/usr/local unless given); DESTDIR puts the tree below another root.
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of the same install under /usr (build-deb/package/zuben_*.deb), its
# dependencies found by dpkg-shlibdeps, checked by lintian (errors fail, warnings are shown).
# Built as the tested build is (-O2), with Debian's hardening flags, stripped by CPack.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
deb: setup
	@cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUBEN_TESTS=OFF -DZUBEN_BENCH=OFF \
	    -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CXXFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" \
	    -DCMAKE_C_FLAGS="$$($(DEB_FLAGS) CFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" >/dev/null
	@cmake --build build-deb -j $(JOBS)
	@cd build-deb && cpack -G DEB >/dev/null
	@lintian --fail-on error --info build-deb/package/zuben_*.deb
	@ls build-deb/package/zuben_*.deb

clean:
	rm -rf $(BUILD) build-asan build-release build-deb
