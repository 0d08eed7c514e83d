#!/bin/sh
# Contact sheet of every map's drawing view at phone size, in one picture.
# Usage: sh tools/contact_sheet.sh [build/inkway] [sheet.png] [options of tools/contact_sheet.py]
# Needs xvfb-run (apt-get install xvfb xauth) when there is no display.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if [ -n "${DISPLAY:-}" ]; then
    exec python3 "$here/contact_sheet.py" "$@"
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "contact_sheet: no display and no xvfb-run (apt-get install xvfb xauth)" >&2
    exit 1
fi
exec xvfb-run -a -s "-screen 0 1600x2600x24" python3 "$here/contact_sheet.py" "$@"
