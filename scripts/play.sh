#!/bin/sh
# Runs the game in a window when there is a display, else the headless demo.
BIN="$1"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$BIN"
fi
echo "play: no display found; running the headless demo"
exec "$BIN" --headless --demo
