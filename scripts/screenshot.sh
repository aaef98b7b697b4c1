#!/usr/bin/env bash
# Takes a picture of the main window in a small demonstration DOS world and writes docs/screenshot.png.
#   scripts/screenshot.sh [build-dir]      (default: build; the program quillbox_screenshot must be built)
# The window is rendered offscreen by Qt, so no display is needed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$top/$build" ;; esac
tool="$build/bin/quillbox_screenshot"
if [ ! -x "$tool" ]; then
    cmake --build "$build" --target quillbox_screenshot quillbox
fi

world=$(mktemp -d)
trap 'rm -rf "$world"' EXIT
prefix="$world/prefix"
c="$prefix/drive_c"
mkdir -p "$c/WINDOWS" "$c/DOCS/CARTAS" "$c/DOCS/INFORMES" "$c/JUEGOS"
printf '[Quillbox]\r\nVex=C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE\r\n[Lista]\r\nLista Directorios= 0\r\n' >"$c/WINDOWS/QUILLBOX.INI"
for f in CARTAS.VEX FOTOS.ZIP INFORME.DOC INFORME.TXT LEEME.TXT NOTAS.ARJ PRESUP.XLS PROGRAMA.EXE \
    RESPALDO.VEX TABLAS.LZH VIAJE.RAR; do
    printf 'demo\r\n' >"$c/DOCS/$f"
done

mkdir -p "$top/docs"
HOME="$world" QUILLBOX_HOME="$prefix" QT_QPA_PLATFORM=offscreen \
    "$tool" "$top/docs/screenshot.png" 1024 640 'C:\DOCS'
echo "wrote $top/docs/screenshot.png"
