#!/bin/sh
# Renders the hand-written SVG sources in svg/ to the PNG files the program
# compiles in (this Qt has no SVG image plugin). Each image gets its design size
# and an "@2x" twin that Qt picks on HiDPI screens; the program icon also gets
# the sizes a desktop asks for. Needs a C++ compiler and Qt 6 Gui (pkg-config).
set -eu
cd "$(dirname "$0")"
tool=$(mktemp -d)/svg_to_png
trap 'rm -rf "$(dirname "$tool")"' EXIT
c++ -std=c++20 -O1 -fPIC svg_to_png.cpp -o "$tool" $(pkg-config --cflags --libs Qt6Gui)
mkdir -p png
for src in svg/*.svg; do
    name=$(basename "$src" .svg)
    size=$(sed -n 's/.*<svg[^>]* width="\([0-9]*\)".*/\1/p' "$src" | head -n 1)
    "$tool" "$src" "png/$name.png" "$size"
    "$tool" "$src" "png/$name@2x.png" $((size * 2))
done
for px in 24 48 64 128 256; do
    "$tool" svg/icon114.svg "png/icon114_$px.png" "$px"
done
