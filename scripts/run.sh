#!/usr/bin/env bash
# Sets up what is missing, builds the release configuration and runs the administrator
# host on the embedded default world. Extra arguments go to the host.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target vesk-admin vesk-printers
exec build/release/hosts/vesk-admin/vesk-admin "$@"
