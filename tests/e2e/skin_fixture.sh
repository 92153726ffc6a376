# Sourced by the end-to-end and measuring scripts: write_skin FOLDER writes
# a clean skin there (skin.xml and five solid 24-bit BMPs of their sizes,
# named top.bmp, bottom.bmp, menu.bmp, cheat.bmp, scrollbar.bmp).
solid_bmp() { convert -size "$2" "xc:$3" -type TrueColor "BMP3:$1"; }
write_skin() {
  local dir=$1
  solid_bmp "$dir/top.bmp" 256x192 '#203040'
  solid_bmp "$dir/bottom.bmp" 256x192 '#F0F0F0'
  solid_bmp "$dir/menu.bmp" 128x192 '#FF00FF'
  solid_bmp "$dir/cheat.bmp" 32x48 '#FF00FF'
  solid_bmp "$dir/scrollbar.bmp" 8x64 '#FF00FF'
  printf '<?xml version="1.0"?>\r\n\r\n<skin><skin-name>E2E</skin-name><skin-author>Test</skin-author><skin-version>1</skin-version>\r\n<top-bitmap file="top.bmp" /><bottom-bitmap file="bottom.bmp" /><menu-icon-bitmap file="menu.bmp" transparent-colour="FF00FF" /><scrollbar-bitmap file="scrollbar.bmp" transparent-colour="FF00FF" /><cheat-icon-bitmap file="cheat.bmp" transparent-colour="FF00FF" />\r\n<window-fill colour="C8D1DB" /><button-fill colour="6984A5" /><window-border colour="606060" /><text-list colour="000000" /><text-window colour="000000" /><text-status colour="000000" /><selection colour="28598A" transparency="3" />\r\n</skin>\r\n' >"$dir/skin.xml"
}
