#!/usr/bin/env bash
# Sets up what is missing, builds the sanitizer configuration and runs the whole suite, then
# runs the tests that cross threads once more under ThreadSanitizer, and checks that the
# optimised host the README starts builds and shows the default world.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --preset dev

# Posting from other threads, the notification worker, the call log, the viewer's job
# events from the notification thread, program notification callbacks and the state file
# watcher's reload, the X presenter's loop woken from another thread, global memory blocks
# freed away from the thread that allocated them and a print server's events read on their
# own thread, also while viewers relist and go, under ThreadSanitizer.
threaded_targets=(MessageQueueTest NotificationDispatcherTest CallLogTest NViewerNotifyTest
                  CvDPJobEventsTest StateFileWatcherTest XPresenterTest GlobalMemoryTest
                  NViewerQueuesTest NViewerIppEventsTest)
threaded_tests='^(PostFromThreadTest|NotificationDispatcherTest|CallLogTest|NViewerNotifyTest|JobEventsTest|StateFileWatcherTest|XPresenterTest|GlobalMemoryThreads|OnEither/NViewerQueuesTest|NViewerIppEventsTest)\.'
cmake --preset tsan
cmake --build --preset tsan --target "${threaded_targets[@]}"
TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/scripts/tsan-suppressions.txt" ctest --test-dir build/tsan --output-on-failure -R "$threaded_tests"

# The optimised build warns about things the debug build does not see.
cmake --preset release
cmake --build --preset release --target vesk-admin vesk-printers
build/release/hosts/vesk-admin/vesk-admin > /dev/null
build/release/hosts/vesk-printers/vesk-printers --world share/world.json --state "$(mktemp -d)/world.json" > /dev/null
