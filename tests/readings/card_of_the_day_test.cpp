/*
 * Drives the card-of-the-day screen through the app harness and checks its text panel, arrows,
 * picture and canvas. The launch date decides the card unless open_with puts another key into
 * globals().dia, which it does before switching screens. The arrows share globals().scroll, which
 * is 0 at the first line and goes negative further into the text. Results are read from the state
 * dump after stepping frames.
 */
#include "catalogue/catalogue.h"
#include "tests/readings/readings_fixture.h"

namespace tarot::testing {
namespace {

using nlohmann::json;

class CardOfTheDay : public ReadingScreen {
 protected:
  void open_with(double dia) {
    globals().dia = dia;
    open("rm_cardoftheday");
  }
  json panel() { return one("texto_cardoftheday")["fields"]; }
  void hold_arrow(std::string_view kind) {
    const json a = one(kind);
    hold(a["x"], a["y"]);
  }
};

TEST_F(CardOfTheDay, ShowsTheDescriptionAloneFromTheTableOfItsKey) {
  // A topic chosen earlier in the run changes nothing here.
  globals().prediccion = "amor";
  globals().predicciontexto = "Love";
  struct Case {
    double dia;
    const char* table;
    double id;
  };
  // Keys 22 and 23 lie on either side of the table change: up to 22 the id is the key itself,
  // above that it is the key less 22, so 78 gives 56.
  for (const Case& c : {Case{1, "arcanosMayores_", 1}, Case{22, "arcanosMayores_", 22},
                        Case{23, "arcanosMenores_", 1}, Case{78, "arcanosMenores_", 56}}) {
    SCOPED_TRACE("dia " + std::to_string(c.dia));
    open_with(c.dia);
    const json p = panel();
    const std::string description = card_string(h().app().store, c.dia, "en", "descripcion");
    EXPECT_EQ(p["tabla"], c.table);
    EXPECT_EQ(p["carta_id"], c.id);
    EXPECT_EQ(p["nombre_carta"], card_string(h().app().store, c.dia, "en", "nombre"));
    EXPECT_EQ(p["texto_carta"], description);
    EXPECT_FALSE(description.empty());
    EXPECT_TRUE(p["surface"]);
    EXPECT_EQ(one("cartas_cardoftheday")["subimage"], c.dia);
  }
}

TEST_F(CardOfTheDay, TheDayFollowsTheDateOfTheLaunch) {
  start({.date = "2026-01-01"});  // ((1 + 1 + 1) x (1 + 1) x 1) mod 79
  open("rm_cardoftheday");
  EXPECT_EQ(one("cartas_cardoftheday")["subimage"], 6);
  EXPECT_EQ(panel()["carta_id"], 6);
}

TEST_F(CardOfTheDay, ArrowsMoveIntoTheTextAndBackToItsFirstLine) {
  open_with(30);
  EXPECT_EQ(one("flecha_cardoftheday")["fields"]["direccion"], 5);
  EXPECT_EQ(one("flecha_cardoftheday_up")["fields"]["direccion"], -5);

  hold_arrow("flecha_cardoftheday");
  frames(5);
  lift();
  frames(1);
  EXPECT_EQ(globals().scroll, 0);

  hold_arrow("flecha_cardoftheday_up");
  frames(10);
  lift();
  frames(1);
  EXPECT_EQ(globals().scroll, -50);

  hold_arrow("flecha_cardoftheday");
  std::vector<double> seen;
  for (int n = 0; n < 12; ++n) {
    frames(1);
    seen.push_back(globals().scroll);
  }
  // Ten steps of 5 bring -50 back to 0; the last two held frames must add nothing.
  EXPECT_EQ(seen, (std::vector<double>{-45, -40, -35, -30, -25, -20, -15, -10, -5, 0, 0, 0}));
  lift();
  frames(1);
  // rfind from position 0 returns 0 just for a line that begins with the prefix, so this asserts
  // that holding these arrows logged no scroll lines.
  for (const auto& line : h().log()) EXPECT_NE(line.rfind("scroll:", 0), 0u) << line;
}

TEST_F(CardOfTheDay, TheTextStopsWithItsLastLineInViewAndComesBack) {
  open_with(78);
  Game& g = h().game();
  // The height depends on the font that is set, so the font comes before the measurement.
  g.drawing().set_font("font_default_detail");
  const double height = g.drawing().text_height_ext(panel()["texto_carta"].get<std::string>(), 30, 500);
  hold_arrow("flecha_cardoftheday_up");
  frames(200);
  lift();
  frames(1);
  // Lines are 30 apart, so the stop keeps one line in view: a height of 600 would stop at -570.
  EXPECT_EQ(globals().scroll, 30 - height);
  hold_arrow("flecha_cardoftheday");
  frames(250);
  EXPECT_EQ(globals().scroll, 0);
}

TEST_F(CardOfTheDay, PictureGrowsAndCanvasSurvivesLoss) {
  open_with(12);
  frames(31);
  EXPECT_NEAR(one("cartas_cardoftheday")["xscale"].get<double>(), 1.3, 1e-9);
  run("lose-canvases");
  EXPECT_FALSE(panel()["surface"]);
  frames(1);
  EXPECT_TRUE(panel()["surface"]);
  // The surface flag shows just that a canvas exists again; finding the body among the texts drawn
  // to a canvas shows that it was redrawn there too.
  bool body_in_canvas = false;
  const json state = h().state();
  for (const json& t : state["texts"]) {
    if (t["canvas"] == true && t["text"] == panel()["texto_carta"]) body_in_canvas = true;
  }
  EXPECT_TRUE(body_in_canvas);
}

}  // namespace
}  // namespace tarot::testing
