#!/usr/bin/env bash
# Sets up, builds and starts Quillbox. Without a display it runs on a virtual one (Xvfb) and says so.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Quillbox on a virtual display (Xvfb). Nothing will be visible on screen."
    exec xvfb-run -a "$top/build/bin/quillbox" "$@"
fi
exec "$top/build/bin/quillbox" "$@"
