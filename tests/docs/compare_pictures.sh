# Sourced by the picture scripts: same_enough NEW CHECKED_IN MASK...
# compares two screen captures after blanking the MASK rectangles (x0,y0 x1,y1
# each) in both: the same size, and at most 0.2 % of the pixels differing by
# more than 8 % (a browser's or toolkit's smoothing may move a few pixels;
# a changed caption, layout or picture moves many more).
same_enough() {
  local new=$1 old=$2
  shift 2
  local draw=() r
  for r in "$@"; do draw+=(-draw "rectangle $r"); done
  local size_new size_old
  size_new=$(identify -format '%wx%h' "$new")
  size_old=$(identify -format '%wx%h' "$old")
  if [[ $size_new != "$size_old" ]]; then
    echo "$old is $size_old, the capture now is $size_new" >&2
    return 1
  fi
  local dir
  dir=$(dirname "$new")
  convert "$new" -fill black "${draw[@]}" "$dir/masked-new.png"
  convert "$old" -fill black "${draw[@]}" "$dir/masked-old.png"
  local differing total
  differing=$(compare -metric AE -fuzz 8% "$dir/masked-new.png" "$dir/masked-old.png" null: 2>&1 || true)
  differing=${differing%% *}
  total=$((${size_new%x*} * ${size_new#*x}))
  if ((differing * 500 > total)); then
    echo "$old differs from the capture now in $differing of $total pixels" >&2
    return 1
  fi
}
