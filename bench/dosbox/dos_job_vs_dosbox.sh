#!/bin/sh
# Times one DOS job that runs a trivial DOS program through the batch interpreter (private DOSBox
# configuration, drives mounted, program run, errorlevel carried back) against a bare start of the
# emulator that only exits, both headless, with hyperfine.
#   bench/dosbox/dos_job_vs_dosbox.sh [build directory]     (default: build)
set -eu
build=${1:-build}
command=$(realpath "$build/bin/command")
for tool in hyperfine dosbox; do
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
hyperfine --warmup 2 --runs 20 --export-markdown "$work/result.md" \
    -n 'dosbox -c exit' 'dosbox -c exit > /dev/null 2>&1' \
    -n 'DOS job (command /C EXIT0.COM)' "$command /C C:\\\\EXIT0.COM"
cat "$work/result.md"
