#!/usr/bin/env bash
# Takes the screenshots in docs/ again, headless, in Spanish and English:
#   scripts/screenshots.sh [BUILD_DIR]
# Every run with the same build gives the same pictures (fixed date and seed).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
tarot="${1:-$here/build}/app/tarot"
docs="$here/docs"
[ -x "$tarot" ] || { echo "screenshots: build first (no $tarot)" >&2; exit 2; }

shoot() {  # LANG: the script on standard input, with @ for the language suffix
  sed "s/@/$1/g" | "$tarot" --headless --lang "$1" --date 2026-12-24 --seed 7 --script -
}

spread() {  # NAME MENU_X MENU_Y CARD... (x,y of the cards turned for the picture)
  local name="$1" mx="$2" my="$3"; shift 3
  local turns="" card
  for card in "$@"; do turns+="tap ${card/,/ }"$'\n'"frames 20"$'\n'; done
  local first="${1/,/ }"
  for lang in es en; do
    shoot "$lang" <<SCRIPT
frames 65
tap 716 232
frames 2
tap $mx $my
frames 30
screenshot $docs/spreads_intro_${name}_@.png
tap 512 478
frames 600
${turns}frames 100
screenshot $docs/spreads_${name}_cards_@.png
tap $first
frames 40
screenshot $docs/spreads_${name}_@.png
SCRIPT
  done
}

for lang in es en; do
  scroll=45  # frames the arrow is held: the Spanish topic texts are shorter
  [ "$lang" = es ] && scroll=12
  shoot "$lang" <<SCRIPT
frames 65
screenshot $docs/shell_main_@.png
tap 716 140
frames 2
screenshot $docs/shell_topics_@.png
tap 60 45
tap 716 232
frames 2
screenshot $docs/shell_spreads_@.png
SCRIPT
  shoot "$lang" <<SCRIPT
frames 65
tap 716 140
frames 2
tap 688 230
frames 190
screenshot $docs/readings_selectonecard_deal_@.png
frames 150
tap 600 210
frames 200
screenshot $docs/readings_selectonecard_@.png
tap 512 505
frames 120
screenshot $docs/readings_cardselected_@.png
down 982 450
frames $scroll
up
frames 2
screenshot $docs/readings_cardselected_scrolled_@.png
SCRIPT
  shoot "$lang" <<SCRIPT
frames 65
tap 716 324
frames 120
screenshot $docs/readings_cardoftheday_@.png
SCRIPT
  shoot "$lang" <<SCRIPT
frames 65
tap 716 416
frames 5
screenshot $docs/readings_tarotwiki_@.png
down 907 430
frames 120
up
frames 2
screenshot $docs/readings_tarotwiki_scrolled_@.png
tap 420 300
frames 120
screenshot $docs/readings_cardselected_browser_@.png
SCRIPT
done

spread fivecards 336 230 512,300 320,300 704,300 512,480
spread theellipse 688 230 128,270 256,330 384,390 512,450 640,390
spread themirror 336 340 128,300 256,450 256,150 512,450
spread themandala 688 340 512,300 384,210 512,120 640,210 768,330
spread thecelticcross 336 450 96,300 256,120 416,300 832,210
spread therelationship 688 450 256,330 384,330 512,330 512,150 384,90
echo "screenshots: written to $docs"
