#!/usr/bin/env bash
# Draws the game's icons from its own art: the player's sprite, in its colour and in the game's
# font, on a dark tile. At the smallest sizes the sprite's frame would be a smear, so those
# show only the letter at the sprite's centre. Writes OUTPUT/SIZExSIZE/thrimble.png per size.
#   tools/make-icons.sh SPRITE FONT OUTPUT SIZE...
set -euo pipefail

sprite=${1:?sprite file}
font=${2:?font file}
out=${3:?output directory}
shift 3
[ $# -gt 0 ] || { echo "make-icons: no sizes given" >&2; exit 2; }

header() {
  sed -n '/^<HEADER>/,/^<\/HEADER>/p' "$sprite" | awk -v key="$1" '$1 == key { print $2 }'
}
width=$(header width)
height=$(header height)
color=$(header color)
# The first frame: the rows after <BODY>, up to its "end".
mapfile -t rows < <(sed -n '/^<BODY>/,/^end$/p' "$sprite" | sed '1d;$d' | head -n "$height")
[ "${#rows[@]}" -eq "$height" ] || { echo "make-icons: $sprite has no full frame" >&2; exit 1; }

# The engine's colours as the window shows them.
case "${color:-white}" in
  black) fill='#000000' ;; red) fill='#ff0000' ;; green) fill='#00ff00' ;;
  yellow) fill='#ffff00' ;; blue) fill='#0000ff' ;; magenta) fill='#ff00ff' ;;
  cyan) fill='#00ffff' ;; *) fill='#ffffff' ;;
esac

# The font's advance per point, measured once, so that a row of the sprite fills its width.
sample=$(printf 'M%.0s' $(seq 10))
advance_per_100pt=$(convert -font "$font" -pointsize 100 label:"$sample" -format '%w' info:)

draw() {
  local size=$1 file=$2
  local tile=$((size - 1)) radius=$((size / 8 + 1))
  local args=(-size "${size}x${size}" xc:none -fill '#101010'
              -draw "roundrectangle 0,0 $tile,$tile $radius,$radius"
              -font "$font" -fill "$fill" -stroke "$fill")
  if [ "$size" -lt 48 ]; then
    local middle=${rows[$((height / 2))]}
    local letter=${middle:$((width / 2)):1}
    args+=(-strokewidth "$(awk -v s="$size" 'BEGIN { print s / 32 }')"
           -pointsize "$(awk -v s="$size" 'BEGIN { print s * 0.9 }')"
           -gravity center -annotate +0+0 "$letter")
  else
    # Cells a little less tall than the game's, so that the sprite stands square in the tile.
    local cell row_height pointsize
    cell=$(awk -v s="$size" -v w="$width" 'BEGIN { print s * 0.84 / w }')
    row_height=$(awk -v s="$size" -v h="$height" 'BEGIN { print s * 0.8 / h }')
    pointsize=$(awk -v c="$cell" -v a="$advance_per_100pt" 'BEGIN { print c * 1000 / a }')
    args+=(-strokewidth "$(awk -v s="$size" 'BEGIN { print s / 96 }')" -pointsize "$pointsize"
           -gravity north)
    local i
    for i in "${!rows[@]}"; do
      local y
      y=$(awk -v s="$size" -v r="$row_height" -v i="$i" -v h="$height" \
            'BEGIN { printf "%+d", s / 2 - r * h / 2 + r * i - r * 0.1 }')
      args+=(-annotate "+0$y" "${rows[$i]}")
    done
  fi
  # No time stamps in the files, so that the same art makes the same icons.
  convert "${args[@]}" -define png:exclude-chunks=date,time +set date:create +set date:modify \
    "PNG32:$file"
}

for size in "$@"; do
  mkdir -p "$out/${size}x${size}"
  draw "$size" "$out/${size}x${size}/thrimble.png"
done
