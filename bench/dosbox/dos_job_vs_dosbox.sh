#!/bin/sh
# Times one DOS job that runs a trivial DOS program through the batch interpreter (private DOSBox
# configuration, drives mounted, program run, errorlevel carried back) against a bare start of the
# emulator that only exits, both headless, in turn through bench/pairs.py (A B A B ..., 20 rounds after
# 2 warm-up rounds; medians of wall and CPU time, peak memory, the ratio job / bare start).
#   bench/dosbox/dos_job_vs_dosbox.sh [build directory]     (default: build)
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build}
command=$(realpath "$build/bin/command")
for tool in python3 dosbox /usr/bin/time; do
    command -v "$tool" > /dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prefix/drive_c" "$work/home"
# A five-byte DOS program: mov ax,4C00h / int 21h.
printf '\270\000\114\315\041' > "$work/prefix/drive_c/EXIT0.COM"
export QUILLBOX_HOME="$work/prefix" HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY
# The bare start writes DOSBox's default configuration into the temporary HOME on its first run.
dosbox -c exit > /dev/null 2>&1
cd "$work/prefix/drive_c"
job="$command /C C:\\\\EXIT0.COM"
bare='dosbox -c exit > /dev/null 2>&1'
python3 "$top/bench/pairs.py" 2 warm-up -- job '' "$job" -- dosbox '' "$bare" > /dev/null 2>&1
echo "| pair | job wall (s) | dosbox wall (s) | ratio | job CPU (s) | dosbox CPU (s) | ratio | job peak (MiB) | dosbox peak (MiB) | ratio |"
echo "|---|---|---|---|---|---|---|---|---|---|"
python3 "$top/bench/pairs.py" 20 "DOS job (command /C EXIT0.COM) / dosbox -c exit" -- job '' "$job" -- dosbox '' "$bare"
