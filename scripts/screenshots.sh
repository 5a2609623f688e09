#!/usr/bin/env bash
# Takes the screenshots in docs/ again, headless, in Spanish and English:
#   scripts/screenshots.sh [BUILD_DIR]
# Every run with the same build gives the same pictures (fixed date and seed).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
tarot="${1:-$here/build}/app/tarot"
rows="${1:-$here/build}/spreads/spread_rows"
docs="$here/docs"
[ -x "$tarot" ] || { echo "screenshots: build first (no $tarot)" >&2; exit 2; }
[ -x "$rows" ] || { echo "screenshots: build first (no $rows)" >&2; exit 2; }

shoot() {  # LANG: the script on standard input, with @ for the language suffix
  sed "s/@/$1/g" | "$tarot" --headless --lang "$1" --date 2026-12-24 --seed 7 --script -
}

spread() {  # WORD MENU_X MENU_Y CARD... (x,y of the cards turned for the picture)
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

# The positions (from 1) whose cards each picture shows turned: the first five,
# or fewer where they would hide one another.
pictured() {
  case "$1" in
    fivecards|themirror) echo 1 2 3 4 ;;
    thecelticcross) echo 6 5 3 8 ;;
    therelationship) echo 1 2 3 6 9 ;;
    *) echo 1 2 3 4 5 ;;
  esac
}

# Every spread of the spread table.
while read -r word mx my places; do
  read -ra place <<<"$places"
  turned=()
  for k in $(pictured "$word"); do
    [ "$k" -le "${#place[@]}" ] && turned+=("${place[k - 1]}")
  done
  spread "$word" "$mx" "$my" "${turned[@]}"
done < <("$rows")
echo "screenshots: written to $docs"
