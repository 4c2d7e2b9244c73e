# Quillmoss: `make run` to watch the show, `make test` to run the tests.
# The build folders are those of CMakePresets.json, which hold their settings.
BUILD := build
JOBS := 2
# ccache (CMakeLists.txt) sees the clone's paths relative to its top, so that
# another clone of the same sources (the README's test makes one) finds the
# objects this one compiled.
export CCACHE_BASEDIR := $(CURDIR)
# Where the build puts the song, as the show looks for it: src/song/song.h's MODULE_PATH.
SONG := $(BUILD)/$(shell scripts/song-fact MODULE_PATH)

SANITIZE := build-sanitize
TSAN := build-tsan

FUZZ := build-fuzz
FUZZ_SECONDS := 300

.PHONY: check all deps test-deps web-deps windows-deps deb-deps libretro-deps build test-build run install uninstall web windows deb debs dsc libretro libretros arm-tests test sanitize tsan-build tsan fuzz bench docs clean

all: build

# What building and running the show needs; the tests need more.
deps:
	@scripts/install-deps
test-deps:
	@scripts/install-deps test
web-deps:
	@scripts/install-deps web
windows-deps:
	@scripts/install-deps windows
libretro-deps:
	@scripts/install-deps libretro

# Each build folder's settings are a preset of CMakePresets.json.
$(BUILD)/CMakeCache.txt: | deps
	cmake --preset release

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

# The show at the size the installed launcher uses; ARGS replaces that:
# make run ARGS="--fullscreen", make run ARGS="--scale 2".
ARGS := --scale auto
run: build
	cd $(BUILD) && ./quillmoss $(ARGS)

# Into PREFIX (default ~/.local; PREFIX=/usr/local as root for every user).
PREFIX := $(HOME)/.local
install: build
	cmake --install $(BUILD) --prefix "$(PREFIX)"
uninstall:
	@scripts/uninstall $(BUILD)

# The show as one web page, build-web/quillmoss.html, with Debian's
# Emscripten (whose Node.js finds its modules only on NODE_PATH) and Debian's
# libmikmod built for WebAssembly. The soundtrack comes from the desktop build.
WEB := build-web
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs
web: build web-deps
	$(EMSCRIPTEN_ENV) scripts/build-libmikmod $(WEB)/libmikmod emcc "-O2"
	$(EMSCRIPTEN_ENV) emcmake cmake --preset web -DQUILLMOSS_SOUNDTRACK=$(CURDIR)/$(SONG) >/dev/null
	$(EMSCRIPTEN_ENV) cmake --build $(WEB) -j$(JOBS)
	@echo "The page: $(WEB)/quillmoss.html ($$(stat -c %s $(WEB)/quillmoss.html) bytes)"

# The show and its capture tool for 64-bit Windows, cross-built with Debian's
# MinGW-w64 against Debian's SDL 1.2, libmikmod, zlib and libpng built the
# same way: build-windows/Quillmoss-win64.zip. The soundtrack comes from the
# desktop build.
WINDOWS := build-windows
windows: build windows-deps
	scripts/build-windows-deps $(WINDOWS)/deps
	cmake --preset windows -DQUILLMOSS_SOUNDTRACK=$(CURDIR)/$(SONG) >/dev/null
	cmake --build $(WINDOWS) -j$(JOBS)
	cd $(WINDOWS) && cpack -G ZIP >/dev/null
	@echo "The zip: $(WINDOWS)/Quillmoss-win64.zip ($$(stat -c %s $(WINDOWS)/Quillmoss-win64.zip) bytes)"

# The Debian package, built by Debian's tools (scripts/build-deb, from
# packaging/debian): build-deb/quillmoss_VERSION_ARCH.deb for this machine's
# architecture, or ARCH=arm64 or ARCH=armhf, cross-built. `make debs` builds
# all three.
DEB := build-deb
ARCH :=
deb-deps:
	@scripts/install-deps deb

deb: deb-deps
	JOBS=$(JOBS) scripts/build-deb $(DEB) $(ARCH)

# The source package, build-deb/quillmoss_VERSION.dsc and its tarball, for a
# personal archive or a distribution to build from.
dsc: deb-deps
	JOBS=$(JOBS) scripts/build-deb $(DEB) source

debs: deb-deps
	JOBS=$(JOBS) scripts/build-deb $(DEB) source
	JOBS=$(JOBS) scripts/build-deb $(DEB)
	JOBS=$(JOBS) scripts/build-deb $(DEB) arm64
	JOBS=$(JOBS) scripts/build-deb $(DEB) armhf

# The show as a libretro core, for RetroArch and the other frontends:
# build-libretro/quillmoss_libretro.so and its .info, or with ARCH=arm64 or
# ARCH=armhf build-libretro-ARCH/, cross-built. `make libretros` builds all
# three. The soundtrack, which the core carries, comes from the desktop build.
LIBRETRO = build-libretro$(if $(filter-out $(NATIVE_ARCH),$(1)),-$(1))
NATIVE_ARCH := $(shell dpkg --print-architecture 2>/dev/null)
libretro: build libretro-deps
	JOBS=$(JOBS) scripts/build-libretro $(call LIBRETRO,$(or $(ARCH),$(NATIVE_ARCH))) $(SONG) $(ARCH)

libretros: build libretro-deps
	JOBS=$(JOBS) scripts/build-libretro build-libretro $(SONG)
	JOBS=$(JOBS) scripts/build-libretro build-libretro-arm64 $(SONG) arm64
	JOBS=$(JOBS) scripts/build-libretro build-libretro-armhf $(SONG) armhf

# The unit tests cross-built for arm64 and armhf (build-deb/unit-ARCH), which
# CTest runs under qemu-user.
arm-tests: test-deps
	JOBS=$(JOBS) scripts/cross-unit-tests $(DEB) arm64
	JOBS=$(JOBS) scripts/cross-unit-tests $(DEB) armhf

# The same build folder with the tests and benchmarks, which must be found.
test-build: test-deps
	cmake --preset tests
	cmake --build $(BUILD) -j$(JOBS)

# The fast loop on a built tree: the unit tests and the show's own
# end-to-end cases (no browsers, Wine, packages or cross builds).
check: test-build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) -L 'unit|check'

test: test-build web windows debs libretros arm-tests sanitize tsan-build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# Every unit test and a render of every millisecond of the show under
# AddressSanitizer and UndefinedBehaviorSanitizer.
# Also builds Debian's libmikmod instrumented the same way, for the test of
# the library's own faults (tests/song/libmikmod_faults.sh).
MIKMOD_SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize=shift-base -fno-omit-frame-pointer -g -O1
sanitize: test-deps
	scripts/build-libmikmod $(SANITIZE)/libmikmod gcc "$(MIKMOD_SANITIZE_FLAGS)"
	cmake --preset sanitize
	cmake --build $(SANITIZE) -j$(JOBS)
	cd $(SANITIZE) && ctest --output-on-failure -j$(JOBS) -L unit

# The show under ThreadSanitizer, with its music through a real PulseAudio
# server: the feeder thread against the frame loop, a hung and a killed
# server included. libmikmod itself is not instrumented (see the README).
# The run is CTest's test `tsan` (tests/CMakeLists.txt), which make test
# runs beside the others.
tsan-build: test-deps
	cmake --preset tsan
	cmake --build $(TSAN) -j$(JOBS) --target quillmoss compose flipcount
tsan: test-build tsan-build
	cd $(BUILD) && ctest --output-on-failure -R '^tsan$$'

# The pictures in docs/: the contact sheet and the font sheet.
docs: test-build
	$(BUILD)/quillmoss-capture --sheet docs/sheet.png --scale 2
	$(BUILD)/quillmoss-fontsheet docs/font.png --scale 2

# The cost of every draw and init step, beside a plain frame copy.
bench: test-build
	bench/report.sh $(BUILD)/quillmoss-bench

# Fuzz the module-loading path for FUZZ_SECONDS, from a seed corpus of the
# soundtrack, short songs by the composer and the crafted modules, against
# Debian's libmikmod built with coverage and sanitizers, so that libFuzzer
# sees inside it. Not part of `make test`.
MIKMOD_FUZZ_FLAGS := -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=shift-base -g -O1
fuzz: test-build
	@scripts/install-deps fuzz
	scripts/build-libmikmod $(FUZZ)/libmikmod clang "$(MIKMOD_FUZZ_FLAGS)"
	cmake --preset fuzz
	cmake --build $(FUZZ)/build -j$(JOBS)
	mkdir -p $(FUZZ)/corpus $(FUZZ)/findings
	cp $(SONG) $(FUZZ)/corpus/song.mod
	for n in 1 2 3; do $(BUILD)/compose --patterns $$n $(FUZZ)/corpus/short-$$n.mod; done
	python3 tests/song/fixtures/make_modules.py $(FUZZ)/corpus
	# The library has known faults (README): go on past each crash, so that a
	# run collects every distinct one in findings/.
	cd $(FUZZ) && build/fuzz_module -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
	    -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
	    -artifact_prefix=findings/ corpus

clean:
	rm -rf $(BUILD) $(SANITIZE) $(TSAN) $(FUZZ) $(WEB) $(WINDOWS) $(DEB) build-libretro build-libretro-*
