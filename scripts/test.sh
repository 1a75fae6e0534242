#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless; with the Windows
# toolchain built (scripts/windows/toolchain.sh), also the Windows tests under Wine and a first
# run of the Windows installer (scripts/windows/test.sh).
# The tests that touch the protected credential store get a real Secret Service:
# gnome-keyring in a private D-Bus session, unlocked before any test runs.
#
#   --sanitize  builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in its
#               own folder (build-sanitize) and runs every test there; a report fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=OFF
for arg in "$@"; do
  case $arg in
    --sanitize) sanitize=ON ;;
    *) echo "Unknown option: $arg (the only one is --sanitize)" >&2; exit 2 ;;
  esac
done

bash scripts/install-deps.sh
if [ "$sanitize" = ON ]; then
  build_dir=${TALLYRA_BUILD_DIR:-build-sanitize}
  # Reports end the program that made them; leaks inside the system's libraries are
  # suppressed in the commented list, which needs full stacks (slower, but exact).
  # intercept_tls_get_addr=0: this runtime (GCC 12) takes a dynamic TLS block that happens to
  # start 16 bytes into a page for an old glibc layout and reads a bogus range from before it,
  # so the leak check at exit now and then dies in its own tracer ("Tracer caught signal 11")
  # after every test passed. The blocks themselves are allocations of ld.so, which the leak
  # check still scans as reachable.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0:fast_unwind_on_malloc=0:intercept_tls_get_addr=0}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/sanitizer-leaks.supp:print_suppressions=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  # Instrumented code runs several times slower: benchmarks make one run of each figure, and
  # a test function has longer before it counts as hung (each test's own limit still holds).
  export TALLYRA_BENCH_RUNS=${TALLYRA_BENCH_RUNS:-1}
  export QTEST_FUNCTION_TIMEOUT=${QTEST_FUNCTION_TIMEOUT:-3000000}
else
  build_dir=${TALLYRA_BUILD_DIR:-build}
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYRA_SANITIZE="$sanitize"
cmake --build "$build_dir" -j "$(nproc)"

# The Windows toolchain lives in the user's own cache: find it before HOME points elsewhere.
export TALLYRA_WIN64_PREFIX=${TALLYRA_WIN64_PREFIX:-$HOME/.cache/tallyra/win64}

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/tallyra-runtime.XXXXXX)}
chmod 700 "$XDG_RUNTIME_DIR"
# Tests keep their settings and keyring away from the user's own.
test_home=$(mktemp -d /tmp/tallyra-test-home.XXXXXX)
export HOME=$test_home XDG_CONFIG_HOME=$test_home/.config XDG_DATA_HOME=$test_home/.local/share

dbus-run-session -- bash scripts/run-tests-in-session.sh "$build_dir"

# The Windows build, its tests under Wine and the installer's first run, when the toolchain is
# there (the script says in one line why it skips them otherwise).
if [ "$sanitize" = ON ]; then
  echo "Windows tests and smoke run skipped: the sanitizer run covers the Linux build only."
else
  bash scripts/windows/test.sh "$build_dir"
fi
