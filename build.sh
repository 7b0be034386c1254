#!/usr/bin/env bash
# Set-up, build and run in one step on Debian 12.
#   ./build.sh run    install the packages, build and start the program
#   ./build.sh test   install the packages, build and run every test
#   ./build.sh bench  install the packages, build and run the benchmarks
#   ./build.sh check  the source format check, the include floors (tools/check_layers.py) and
#                     the desktop entry and AppStream metadata against their validators
#   ./build.sh deb    build the Debian package build/release/zantix-ini_<version>_<arch>.deb
# Under CI=true (or ZANTIX_WERROR=1) a compiler warning fails the build.
# ./build.sh test-asan runs the tests again with AddressSanitizer and UBSan.
# ./build.sh fuzz [seconds] builds the fuzz targets with clang and runs each for that long
# (60 by default) on at most half of the cores; a crash or a broken property fails it.
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev libqscintilla2-qt6-dev
          qt6-translations-l10n libbenchmark-dev python3-dbf python3-dbfread clang-format
          poppler-utils unrtf dpkg-dev)
# The package test and ./build.sh deb find the dependencies with dpkg-shlibdeps (dpkg-dev); only
# the check needs the desktop-entry and AppStream validators.
check_packages=(desktop-file-utils appstream)
# Only the fuzz targets need clang and its fuzzer runtime.
fuzz_packages=(clang libclang-rt-14-dev)

install_packages() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
}

configure_and_build() {
    local preset=$1
    local werror=OFF
    if [ "${CI:-}" = "true" ] || [ "${ZANTIX_WERROR:-0}" = "1" ]; then werror=ON; fi
    cmake --preset "$preset" -DZANTIX_WERROR="$werror" >/dev/null
    cmake --build --preset "$preset" -j "$(nproc)"
}

# Each target in turn, so that the run takes as long on two cores as on many. New inputs go to
# build/fuzz/corpus/<target>, the seeds in tests/fuzz/corpus/<target> stay as they are.
run_fuzzers() {
    local seconds=$1 jobs=$(( $(nproc) / 2 )) failed=()
    [ "$jobs" -ge 1 ] || jobs=1
    for target in build/fuzz/tests/fuzz/fuzz_*; do
        [ -f "$target" ] && [ -x "$target" ] || continue
        local name work log
        name=$(basename "$target")
        work=build/fuzz/corpus/$name
        log=build/fuzz/logs/$name.log
        mkdir -p "$work" build/fuzz/artifacts build/fuzz/logs
        rm -f build/fuzz/artifacts/"$name"-*
        echo "== $name: ${seconds} s on $jobs cores"
        if ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
            "$target" -fork="$jobs" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
            -artifact_prefix="build/fuzz/artifacts/$name-" "$work" "tests/fuzz/corpus/$name" \
            >"$log" 2>&1; then
            grep -E '^#[0-9]+: cov' "$log" | tail -1 | sed 's/^#\([0-9]*\):.*/   executions: \1/' || true
            grep -E 'DONE|INFO: exiting' "$log" | tail -1 || true
        else
            failed+=("$name")
            echo "!! $name failed; its log:"
            tail -n 60 "$log"
            for input in build/fuzz/artifacts/"$name"-*; do
                [ -f "$input" ] || continue
                echo "!! input $input (base64):"
                base64 "$input" | head -c 20000
                echo
            done
        fi
    done
    if [ ${#failed[@]} -gt 0 ]; then
        echo "fuzz targets failed: ${failed[*]}" >&2
        return 1
    fi
}

command=${1:-run}
case "$command" in
    run)
        install_packages
        configure_and_build release
        shift || true
        exec build/release/zantix_ini "$@"
        ;;
    test)
        install_packages
        configure_and_build dev
        ctest --preset dev -j "$(nproc)"
        ;;
    test-asan)
        install_packages
        configure_and_build asan
        ctest --preset asan -j "$(nproc)"
        ;;
    bench)
        install_packages
        configure_and_build bench
        for b in build/bench/bench/*; do
            if [ -f "$b" ] && [ -x "$b" ]; then
                "$b"
            fi
        done
        ;;
    check)
        packages+=("${check_packages[@]}")
        install_packages
        git ls-files -z 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp' |
            xargs -0 clang-format --dry-run -Werror
        python3 tools/check_layers.py
        desktop-file-validate data/desktop/*.desktop
        appstreamcli validate --no-net --strict data/desktop/*.metainfo.xml
        ;;
    deb)
        install_packages
        configure_and_build release
        rm -f build/release/zantix-ini_*.deb
        cpack --config build/release/CPackConfig.cmake -B build/release
        ls build/release/zantix-ini_*.deb
        ;;
    fuzz)
        packages+=("${fuzz_packages[@]}")
        install_packages
        configure_and_build fuzz
        run_fuzzers "${2:-60}"
        ;;
    *)
        echo "usage: $0 run|test|bench|test-asan|check|deb|fuzz [seconds]" >&2
        exit 2
        ;;
esac
