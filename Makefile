# Top-level entry points. Every target installs what it needs first (idempotent).
BUILD      ?= build
TEST_BUILD ?= build/test
# One job per core, but no more than one per 2 GiB of memory: a sanitized debug build of
# the larger test files takes over a gigabyte per compiler.
JOBS       ?= $(shell n=$$(nproc); m=$$(awk '/MemTotal/ {print int($$2 / 2097152)}' /proc/meminfo); \
                [ "$$m" -ge 1 ] 2>/dev/null || m=1; echo $$(( n < m ? n : m )))

.PHONY: deps build run cloud test soak bench bench-scale release format clean

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target quorvel

# Window when a display is there, the loopback server otherwise.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then $(BUILD)/bin/quorvel $(ARGS); \
	else echo "no display: starting in serve mode" >&2; $(BUILD)/bin/quorvel --serve $(ARGS); fi

# The cloud service on its embedded engine (SQLite in $$XDG_DATA_HOME/quorvel-cloud), port 8787;
# e.g. make cloud ARGS="--data-dir /srv/cloud --bind 0.0.0.0".
cloud: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target quorvel-cloud
	$(BUILD)/bin/quorvel-cloud $(ARGS)

$(TEST_BUILD)/build.ninja:
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=ON

test: deps $(TEST_BUILD)/build.ninja
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

# The convergence of three tills under faults, many seeds of 600 steps (make test runs three
# short ones); SEEDS sets how many.
SEEDS ?= 50
soak: deps $(TEST_BUILD)/build.ninja
	cmake --build $(TEST_BUILD) -j $(JOBS) --target services_tests quorvel-cloud
	QUORVEL_SOAK_SEEDS=$(SEEDS) $(TEST_BUILD)/bin/services_tests --gtest_filter='Convergence.*'

bench: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks quorvel
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b --benchmark_repetitions=5 --benchmark_report_aggregates_only=true || exit 1; done
	@echo "== ui/bench/pos.bench.mjs"
	cd ui && QUORVEL_BIN=$(abspath $(BUILD))/bin/quorvel ENLARGE_BIN=$(abspath $(BUILD))/bin/enlarge_demo node bench/pos.bench.mjs

# The catalogue at a million products: generated once into $(BUILD)/bench-scale (kept for later
# runs; delete the folder to generate it again), then measured beside the bare queries.
SCALE_DIR ?= $(BUILD)/bench-scale
bench-scale: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target bench_catalog
	QUORVEL_BENCH_DIR=$(abspath $(SCALE_DIR)) $(BUILD)/bin/bench_catalog

# The signed release archive for the update feed, from the Release build:
#   make release KEY=path/to/release-key.pem [URL=https://.../quorvel-V-linux-x86_64.tar.gz]
# writes $(RELEASE_DIR)/quorvel-<version>-linux-x86_64.tar.gz, its .minisig and, with URL,
# latest.json; prints the public key the program must be built with.
RELEASE_DIR ?= $(BUILD)/release
release: build
	@test -n "$(KEY)" || { echo "usage: make release KEY=path/to/release-key.pem [URL=...]" >&2; exit 2; }
	cmake --build $(BUILD) -j $(JOBS) --target sign_release
	rm -rf $(RELEASE_DIR) && mkdir -p $(RELEASE_DIR)/stage/bin
	cp $(BUILD)/bin/quorvel $(BUILD)/bin/libquorvel_window.so $(RELEASE_DIR)/stage/bin/
	@version=$$($(BUILD)/bin/quorvel --version | awk '{print $$NF}'); \
	archive=$(RELEASE_DIR)/quorvel-$$version-linux-x86_64.tar.gz; \
	tar --format=ustar --owner=0 --group=0 --numeric-owner --sort=name --mtime=@0 \
	  -C $(RELEASE_DIR)/stage -czf $$archive bin && rm -rf $(RELEASE_DIR)/stage && \
	echo "public key:" && $(BUILD)/bin/sign_release $(KEY) $$version $$archive $(URL)

format:
	find core store services hardware host bench cloud -name '*.cpp' -o -name '*.hpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
