/*
 * Checks the card browser: a grid of 78 cards that two arrows scroll and a tap opens. The tests
 * follow the first and last card's y, since scrolling moves the card objects themselves, 5 pixels
 * for each frame an arrow is held. A tapped card leaves its key in globals().cartaelegida and an
 * empty topic, then switches to the reading screen.
 */
#include "tests/readings/readings_fixture.h"

namespace tarot::testing {
namespace {

using nlohmann::json;

class TarotWiki : public ReadingScreen {
 protected:
  void SetUp() override {
    ReadingScreen::SetUp();
    open("rm_tarotwiki");
  }
  std::vector<json> cards() { return h().objects("cartas_small"); }
  double first_y() { return cards().front()["y"]; }
  double last_y() { return cards().back()["y"]; }
  json arrow(std::string_view kind) { return one(kind); }
  void hold_arrow(std::string_view kind) {
    const json a = arrow(kind);
    hold(a["x"], a["y"]);
  }
  // Frames on which the grid moved while the arrow was held for up to `limit` frames.
  int moves_while_held(std::string_view kind, int limit) {
    // Counting only the frames that changed y lets a caller hold for longer than needed and still
    // learn the exact number of steps to the stop. The closing lift and frame release the arrow
    // before the next call.
    hold_arrow(kind);
    int moved = 0;
    for (int n = 0; n < limit; ++n) {
      const double before = first_y();
      frames(1);
      if (first_y() != before) ++moved;
    }
    lift();
    frames(1);
    return moved;
  }
  void tap_card(int position) {
    // The position is looked up at the time of the tap, so this also works after scrolling,
    // provided that the card is on screen.
    const json c = cards()[position];
    // A card stands by its top-left corner; the tap goes to the middle of its picture.
    run("tap " + std::to_string(c["x"].get<double>() + 42) + " " + std::to_string(c["y"].get<double>() + 70));
  }
};

TEST_F(TarotWiki, GridOfEightColumnsNumberedInCreationOrder) {
  const auto all = cards();
  ASSERT_EQ(all.size(), 78u);
  const json control = one("control_tarotwiki")["fields"];
  for (int i = 0; i < 78; ++i) {
    EXPECT_EQ(all[i]["x"], 40 + 95 * (i % 8)) << i;
    // Integer division gives the row: card 77 is in column 5 of row 9, at x 40 + 475 = 515 and y
    // 40 + 1377 = 1417.
    EXPECT_EQ(all[i]["y"], 40 + 153 * (i / 8)) << i;
    EXPECT_EQ(all[i]["fields"]["numero"], i);
    EXPECT_EQ(all[i]["subimage"], i);
    EXPECT_EQ(control["cartas"][i], all[i]["id"]);
  }
  EXPECT_EQ(all.back()["x"], 515);
  EXPECT_EQ(all.back()["y"], 1417);
  EXPECT_EQ(arrow("flecha")["fields"]["direccion"], -5);
  EXPECT_EQ(arrow("flecha_up")["fields"]["direccion"], 5);
  EXPECT_EQ(globals().direccionscroll, 5);  // the last arrow created
}

TEST_F(TarotWiki, TappedCardOpensItsKeyWithNoTopic) {
  globals().prediccion = "amor";
  globals().predicciontexto = "Love";
  // The pairs cross the end of the first row (7 to 8) and the change of card table (21 to 22); the
  // key is the position plus one throughout.
  for (const auto& [position, key] : {std::pair{0, 1}, {7, 8}, {8, 9}, {21, 22}, {22, 23}}) {
    SCOPED_TRACE("position " + std::to_string(position));
    tap_card(position);
    ASSERT_EQ(h().game().screens().screen_name(), "rm_cardselected");
    EXPECT_EQ(globals().cartaelegida, key);
    EXPECT_EQ(globals().prediccion, "");
    EXPECT_EQ(one("texto_cartaseleccionada")["fields"]["prediccion_carta"], "");
    EXPECT_FALSE(playing("snd_boton"));
    open("rm_tarotwiki");
  }
  // The exact top-left corner of the first card still counts as a hit.
  run("tap 40 40");
  EXPECT_EQ(globals().cartaelegida, 1);
}

TEST_F(TarotWiki, DownArrowMovesTheGridUpToTheLastRowAndStops) {
  // 204 steps of 5 make 1020, which takes the first card from 40 to -980 and the last from 1417 to
  // 397; the other 36 held frames move nothing.
  EXPECT_EQ(moves_while_held("flecha", 240), 204);
  EXPECT_EQ(last_y(), 397);
  EXPECT_EQ(first_y(), -980);
  EXPECT_EQ(globals().contrarestararriba, 5);

  // The last card, now on screen, opens key 78.
  tap_card(77);
  ASSERT_EQ(h().game().screens().screen_name(), "rm_cardselected");
  EXPECT_EQ(globals().cartaelegida, 78);
  EXPECT_EQ(one("texto_cartaseleccionada")["fields"]["tabla"], "arcanosMenores_");
}

TEST_F(TarotWiki, UpArrowMovesTheGridBackToItsFirstRowAndStops) {
  // The upper stop is 45, not the 40 the grid starts at, so one step is possible at once. The way
  // back from -980 is therefore 205 steps, one more than the way down.
  EXPECT_EQ(moves_while_held("flecha_up", 20), 1);
  EXPECT_EQ(first_y(), 45);
  EXPECT_EQ(globals().contrarestarabajo, -5);

  moves_while_held("flecha", 240);
  EXPECT_EQ(moves_while_held("flecha_up", 240), 205);
  EXPECT_EQ(first_y(), 45);
  EXPECT_EQ(last_y(), 1422);
}

TEST_F(TarotWiki, GridMovesOnlyWhileTheFingerIsOnTheArrow) {
  hold_arrow("flecha");
  frames(3);
  EXPECT_EQ(first_y(), 25);
  // Sliding off the arrow halts the grid but leaves scrolling at 1, so returning without a new
  // press moves it again: two frames take 25 to 15. The lift on the arrow then clears the flag and
  // the shared direction.
  run("move 400 300\nframes 5");
  EXPECT_EQ(first_y(), 25);
  EXPECT_EQ(arrow("flecha")["fields"]["scrolling"], 1);
  const json a = arrow("flecha");
  run("move " + std::to_string(a["x"].get<double>()) + " " + std::to_string(a["y"].get<double>()) + "\nframes 2");
  EXPECT_EQ(first_y(), 15);
  EXPECT_EQ(globals().direccionscroll, -5);
  lift();
  frames(1);
  EXPECT_EQ(globals().direccionscroll, 0);
  EXPECT_EQ(arrow("flecha")["fields"]["scrolling"], 0);
}

TEST_F(TarotWiki, EveryVisitStartsAtTheFirstRow) {
  // Thirty steps bring the first row to -110, so a y of 40 after coming back shows that the offset
  // was not kept.
  moves_while_held("flecha", 30);
  ASSERT_LT(first_y(), 40);
  open("rm_main");
  open("rm_tarotwiki");
  EXPECT_EQ(first_y(), 40);
}

}  // namespace
}  // namespace tarot::testing
