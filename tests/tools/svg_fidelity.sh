#!/bin/bash
# How faithfully drawings from other tools are drawn and saved, over the SVG files of a folder
# (default /usr/share): the share of files the engine draws within 1 % and 5 % of librsvg's
# pixels, and the share whose saved copy librsvg draws within 1 % of its drawing of the file.
# A pixel is off when a channel differs by more than 24 of 255, as in the render tests.
#
#   tests/tools/svg_fidelity.sh BUILD_DIR [FOLDER] [JOBS]
#
# Files librsvg cannot draw are left out. Per file results go to $WORK/results.txt.
set -u
build=${1:?usage: svg_fidelity.sh BUILD_DIR [FOLDER] [JOBS]}
folder=${2:-/usr/share}
jobs=${3:-3}
render=$build/tests/tools/render_page
save=$build/tests/tools/save_page
for tool in "$render" "$save" rsvg-convert compare identify; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 2; }
done
WORK=$(mktemp -d /tmp/svg_fidelity.XXXXXX)
export render save WORK

one() {
  local file=$1 dir
  dir=$(mktemp -d "$WORK/f.XXXXXX")
  if ! timeout 60 rsvg-convert -b white -o "$dir/librsvg.png" "$file" 2>/dev/null; then
    rm -rf "$dir"
    return
  fi
  local size w h pixels ours saved
  size=$(identify -format '%w %h' "$dir/librsvg.png" 2>/dev/null) || { rm -rf "$dir"; return; }
  read -r w h <<<"$size"
  pixels=$((w * h))
  ((pixels > 0)) || { rm -rf "$dir"; return; }
  ours=$pixels
  if timeout 60 "$render" "$file" "$dir/ours.png" "$w" "$h" 1 >/dev/null 2>&1; then
    ours=$(compare -metric AE -fuzz 9.4% "$dir/ours.png" "$dir/librsvg.png" null: 2>&1 | cut -d' ' -f1)
  fi
  saved=$pixels
  if timeout 60 "$save" "$file" "$dir/saved.svg" >/dev/null 2>&1 &&
    timeout 60 rsvg-convert -b white -o "$dir/saved.png" "$dir/saved.svg" 2>/dev/null; then
    saved=$(compare -metric AE -fuzz 9.4% "$dir/saved.png" "$dir/librsvg.png" null: 2>&1 | cut -d' ' -f1)
  fi
  # compare gives a number for images of one size; another size counts every pixel off.
  [[ $ours =~ ^[0-9]+$ ]] || ours=$pixels
  [[ $saved =~ ^[0-9]+$ ]] || saved=$pixels
  echo "$ours $saved $pixels $file" >>"$WORK/results.txt"
  rm -rf "$dir"
}
export -f one

find "$folder" -name '*.svg' -type f -size -2M 2>/dev/null | sort |
  xargs -d '\n' -P "$jobs" -I{} bash -c 'one "$1"' _ {}

awk '{ n++; if ($1 <= 0.01 * $3) a++; if ($1 <= 0.05 * $3) b++; if ($2 <= 0.01 * $3) c++ }
  END { if (n == 0) { print "no drawings"; exit 1 }
        printf "files: %d\nengine within 1%%: %d (%.1f %%)\nengine within 5%%: %d (%.1f %%)\n", n, a, 100*a/n, b, 100*b/n
        printf "saved copy drawn by librsvg within 1%%: %d (%.1f %%)\n", c, 100*c/n }' "$WORK/results.txt"
echo "per file: $WORK/results.txt"
