#!/usr/bin/env bash
# Set-up, build and run in one step on Debian 12.
#   ./build.sh run    install the packages, build and start the program
#   ./build.sh test   install the packages, build and run every test
#   ./build.sh bench  install the packages, build and run the benchmarks
#   ./build.sh check  the source format check
# Under CI=true (or ZANTIX_WERROR=1) a compiler warning fails the build.
# ./build.sh test-asan runs the tests again with AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev libqscintilla2-qt6-dev
          libbenchmark-dev python3-dbf python3-dbfread clang-format)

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
        install_packages
        git ls-files -z 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp' |
            xargs -0 clang-format --dry-run -Werror
        ;;
    *)
        echo "usage: $0 run|test|bench|test-asan|check" >&2
        exit 2
        ;;
esac
