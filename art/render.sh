#!/usr/bin/env bash
# Renders the SVG sources in art/ to the PNG/ICO/JPEG files the modules load, and copies them
# into each module's assets folder. The rendered files are committed; run this after editing a source.
# Sizes are twice the display size so the images stay sharp on 2x screens (the splash picture
# comes in both sizes).
set -euo pipefail

art="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$art")"
qr_text="http://127.0.0.1:18080/site/microprogram"

ensure_tools() {
  local missing=()
  command -v rsvg-convert >/dev/null || missing+=(librsvg2-bin)
  command -v qrencode >/dev/null || missing+=(qrencode)
  command -v convert >/dev/null || missing+=(imagemagick)
  command -v pngquant >/dev/null || missing+=(pngquant)
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y "${missing[@]}" || { $sudo apt-get update && $sudo apt-get install -y "${missing[@]}"; }
}

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# svg name, width, height (pixels of the rendered file).
render() {
  rsvg-convert --width "$2" --height "$3" "$art/$1.svg" --output "$out/$1.png"
}

# Copies a rendered file into one or more module asset folders, e.g. place app.png home shell.
place() {
  local file="$1"; shift
  local module
  for module in "$@"; do
    mkdir -p "$root/src/$module/assets"
    cp "$out/$file" "$root/src/$module/assets/$file"
  done
}

ensure_tools

# Rewrites a rendered file as a palette PNG with the same pixels, which decodes in half the time;
# pngquant fails rather than change a pixel when the picture has more than 256 colours.
palette() {
  pngquant --quality 100-100 --nofs --speed 1 --force --output "$out/$1" "$out/$1"
}

# The splash picture at its display size, and at twice it for 2x screens (Qt picks the @2x file
# there): a 1x screen decodes and keeps only a quarter of the pixels. It is decoded before the
# first frame, so it is stored as a palette.
render tallyra 218 220
rsvg-convert --width 436 --height 440 "$art/tallyra.svg" --output "$out/tallyra@2x.png"
palette tallyra.png;           place tallyra.png shell
palette tallyra@2x.png;        place tallyra@2x.png shell
render logo 282 80;            place logo.png account
render app 96 96;              place app.png home shell
for icon in law auditcase bizz microprogram ocr asr textdiff blockchain; do
  render "$icon" 96 96
  place "$icon.png" home
done
place auditcase.png forensics legalsearch
place law.png legalsearch
render bima 600 600;           place bima.png home
render notimg 200 200;         place notimg.png forensics
render voice_blue 96 96;       place voice_blue.png transcription
render word 64 64;             place word.png transcription
render delete 64 64;           place delete.png transcription

# Favicon: each size drawn from the vector source rather than scaled from one bitmap.
ico_parts=()
for size in 16 32 48 64 128; do
  rsvg-convert --width "$size" --height "$size" "$art/favicon.svg" --output "$out/favicon-$size.png"
  ico_parts+=("$out/favicon-$size.png")
done
convert "${ico_parts[@]}" "$out/favicon.ico"
place favicon.ico home

# QR code: whole pixels per module (no blurred edges), then white padding up to 560x560.
modules="$(qrencode -l M -s 1 -m 4 -o - "$qr_text" | identify -format '%w' -)"
qrencode -l M -s $((560 / modules)) -m 4 -o "$out/mqr.png" "$qr_text"
convert "$out/mqr.png" -background white -gravity center -extent 560x560 \
  -colorspace sRGB -type TrueColor -strip -quality 95 "$out/mqr.jpeg"
place mqr.jpeg home

# Desktop icon of the installed program (hicolor theme): each size drawn from the vector source,
# and a self-contained copy of the source (brand.svg resolved) for the scalable entry.
icons="$root/packaging/icons"
mkdir -p "$icons"
for size in 16 22 24 32 48 64 128 256 512; do
  rsvg-convert --width "$size" --height "$size" "$art/app.svg" --output "$icons/tallyra-$size.png"
done
rsvg-convert --format svg "$art/app.svg" --output "$icons/tallyra.svg"
# The Windows program's icon (also the installer's), from the same renders.
mkdir -p "$root/packaging/windows"
convert "$icons"/tallyra-{16,24,32,48,64,128,256}.png "$root/packaging/windows/tallyra.ico"

echo "Rendered into $root/src/*/assets and $icons"
