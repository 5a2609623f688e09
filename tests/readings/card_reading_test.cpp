/*
 * Checks the screen that shows a chosen card with its description and, after the ritual, a reading
 * on one topic. Both ways in leave their choice in the app-wide variables and then open the same
 * screen: from_ritual passes a card key with a topic and label, from_browser a zero-based grid
 * position with no topic. The panel builds its text from the card tables, and the two arrows move
 * it through the shared globals().scroll. The tests step frames and compare the state dump, the
 * log or screenshots.
 */
#include <fstream>
#include <iterator>

#include "catalogue/catalogue.h"
#include "readings/card_reading.h"
#include "tests/readings/readings_fixture.h"

namespace tarot::testing {
namespace {

using nlohmann::json;

class CardReading : public ReadingScreen {
 protected:
  void from_ritual(double key, const std::string& topic, const std::string& label) {
    globals().cartaelegida = key;
    globals().prediccion = topic;
    globals().predicciontexto = label;
    open("rm_cardselected");
  }
  // An empty prediccion is what marks the number as a grid position, so it has to be cleared
  // before the switch; with a topic set, the number is taken as a key and stays as it is.
  void from_browser(double position) {
    globals().cartaelegida = position;
    globals().prediccion.clear();
    open("rm_cardselected");
  }
  // Looks the text up in the language the app is running in, so the expected strings follow
  // globals().idioma.
  std::string card(double key, const char* column) {
    return card_string(h().app().store, key, globals().idioma, column);
  }
  json panel() { return one("texto_cartaseleccionada")["fields"]; }
  void hold_arrow(std::string_view kind) {
    const json a = one(kind);
    hold(a["x"], a["y"]);
  }
  std::vector<std::string> scroll_lines() {
    std::vector<std::string> out;
    for (const auto& l : h().log()) {
      if (l.rfind("scroll:", 0) == 0) out.push_back(l);
    }
    return out;
  }
};

TEST_F(CardReading, TopicReadingIsDescriptionBreakAndTopicInCapitals) {
  from_ritual(22, "salud", "Health");
  const json p = panel();
  EXPECT_EQ(p["tabla"], "arcanosMayores_");
  EXPECT_EQ(p["carta_id"], 22);
  EXPECT_EQ(p["nombre_carta"], card(22, "nombre"));
  EXPECT_EQ(p["parrafo_carta"], card(22, "descripcion"));
  EXPECT_EQ(p["prediccion_carta"], "HEALTH: " + card(22, "salud"));
  EXPECT_EQ(p["texto_carta"], card(22, "descripcion") + "\r\n" + "HEALTH: " + card(22, "salud"));
  const double height = p["text_height"];
  EXPECT_GT(height, 60);
  // Lines are 30 apart, so the height is a whole number of them, and more than 60 means at least
  // three lines.
  EXPECT_EQ(std::fmod(height, 30), 0);
  EXPECT_TRUE(p["surface"]);
  EXPECT_EQ(globals().cartaelegida, 22);
  EXPECT_EQ(one("cartas_cartaseleccionada")["subimage"], 22);
  EXPECT_EQ(globals().scroll, 0);
}

TEST_F(CardReading, EmptyTopicLabelLeavesTheSeparatorFirst) {
  from_ritual(3, "amor", "");
  EXPECT_EQ(panel()["prediccion_carta"], ": " + card(3, "amor"));
}

TEST_F(CardReading, SpanishReadingReadsTheSpanishTables) {
  start({.lang = "es"});
  from_ritual(7, "trabajo", "Trabajo");
  const json p = panel();
  // The language is spelled out here instead of using card(), so the expectation does not depend
  // on the app having set idioma correctly.
  EXPECT_EQ(p["nombre_carta"], card_string(h().app().store, 7, "es", "nombre"));
  EXPECT_EQ(p["prediccion_carta"], "TRABAJO: " + card_string(h().app().store, 7, "es", "trabajo"));
}

TEST(UpperCase, CoversSpanishLetters) {
  // The division sign is the trap: in Unicode it sits among the small accented letters, 0x20 above
  // the multiplication sign, so a plain shift of that range would turn "a÷b" into "A×B". Capitals,
  // digits and the empty string must pass through unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"Health", "HEALTH"}, {"educación", "EDUCACIÓN"}, {"año", "AÑO"}, {"pingüino", "PINGÜINO"},
      {"a÷b", "A÷B"},       {"", ""},                   {"ÁÉ 12", "ÁÉ 12"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(upper_case(in), out) << in;
}

// The browser sends a grid position; the picture turns it into a key first.
TEST_F(CardReading, BrowserPositionOpensTheNextKeyWithoutTopic) {
  struct Case {
    double position, key;
    const char* table;
  };
  for (const Case& c : {Case{0, 1, "arcanosMayores_"}, Case{21, 22, "arcanosMayores_"},
                        Case{22, 23, "arcanosMenores_"}, Case{77, 78, "arcanosMenores_"}}) {
    SCOPED_TRACE("position " + std::to_string(c.position));
    from_browser(c.position);
    const json p = panel();
    EXPECT_EQ(globals().cartaelegida, c.key);
    EXPECT_EQ(p["tabla"], c.table);
    // Position 22 becomes key 23, the first of the second table, and so has id 1 there.
    EXPECT_EQ(p["carta_id"], c.key > 22 ? c.key - 22 : c.key);
    EXPECT_EQ(p["nombre_carta"], card(c.key, "nombre"));
    EXPECT_NE(p["nombre_carta"], "");
    EXPECT_EQ(p["prediccion_carta"], "");
    // The line break is appended even when no topic follows it.
    EXPECT_EQ(p["texto_carta"], card(c.key, "descripcion") + "\r\n");
    EXPECT_EQ(one("cartas_cartaseleccionada")["subimage"], c.key);
  }
}

TEST_F(CardReading, PictureGrowsOnThirtyFramesAndRests) {
  from_ritual(1, "amor", "Love");
  for (int n = 1; n <= 32; ++n) {
    frames(1);
    const json pic = one("cartas_cartaseleccionada");
    const double scale = pic["xscale"];
    // The scale is 1.10 on frame 10 and 1.30 on frame 30; frames 31 and 32 check that it stays
    // there.
    EXPECT_NEAR(scale, 1 + 0.01 * std::min(n, 30), 1e-9) << "frame " << n;
    EXPECT_EQ(pic["yscale"], pic["xscale"]);
  }
}

TEST_F(CardReading, UpArrowStopsAtTheFirstLineAndLogsEveryHeldFrame) {
  from_ritual(22, "salud", "Health");
  const int height = static_cast<int>(panel()["text_height"].get<double>());
  hold_arrow("flecha_cardselected");
  frames(3);
  EXPECT_EQ(globals().scroll, 0);
  // A log line holds the scroll, the text height and their sum; at scroll 0 the last two are
  // equal.
  const std::string at_top = "scroll:0/" + std::to_string(height) + "/" + std::to_string(height);
  EXPECT_EQ(scroll_lines(), std::vector<std::string>(3, at_top));
  lift();
  // A lift takes effect on the next frame, so one must run before scrolling can read 0.
  frames(1);
  EXPECT_EQ(one("flecha_cardselected")["fields"]["scrolling"], 0);

  hold_arrow("flecha_cardoftheday_up");
  frames(4);
  lift();
  frames(1);
  EXPECT_EQ(globals().scroll, -20);
  EXPECT_EQ(scroll_lines().size(), 3u);  // the way into the text writes nothing

  hold_arrow("flecha_cardselected");
  std::vector<double> seen;
  for (int n = 0; n < 6; ++n) {
    frames(1);
    seen.push_back(globals().scroll);
  }
  EXPECT_EQ(seen, (std::vector<double>{-15, -10, -5, 0, 0, 0}));
  // Entry 3 is the first one after the three logged at the top. It shows -20 although the scroll
  // is -15 once that frame ends, so the line is written before the step.
  EXPECT_EQ(scroll_lines()[3], "scroll:-20/" + std::to_string(height) + "/" + std::to_string(height - 20));
}

TEST_F(CardReading, DownArrowStopsWithTheLastLineAtTheTopOfThePanel) {
  from_browser(40);
  const double height = panel()["text_height"];
  // Above 90 the lower stop lies below -60, so the ten steps to -50 that follow cannot be cut
  // short by it.
  ASSERT_GT(height, 90);
  hold_arrow("flecha_cardoftheday_up");
  frames(10);
  EXPECT_EQ(globals().scroll, -50);
  frames(400);
  EXPECT_EQ(globals().scroll, 30 - height);
  EXPECT_EQ(one("flecha_cardoftheday_up")["fields"]["direccion"], -5);
  EXPECT_EQ(one("flecha_cardselected")["fields"]["direccion"], 5);
}

TEST_F(CardReading, ArrowLiftedElsewhereStaysHeld) {
  from_browser(0);
  globals().scroll = -30;
  hold_arrow("flecha_cardselected");
  frames(1);
  // The first held frame leaves -25, and five more reach 0, so ten frames after the lift prove
  // that the arrow goes on by itself. A lift away from the arrow does not clear its scrolling
  // flag, and each further frame still logs a line. Pressing and lifting on the arrow itself ends
  // it.
  run("move 500 300\nup\nframes 10");
  EXPECT_EQ(globals().scroll, 0);
  EXPECT_EQ(one("flecha_cardselected")["fields"]["scrolling"], 1);
  const auto logged = scroll_lines().size();
  frames(2);
  EXPECT_EQ(scroll_lines().size(), logged + 2);
  hold_arrow("flecha_cardselected");
  frames(1);
  lift();
  frames(1);
  EXPECT_EQ(one("flecha_cardselected")["fields"]["scrolling"], 0);
}

// Reads in binary mode so that the bytes are compared unchanged. A file that cannot be opened
// gives an empty string, so callers must also check for that: two missing files would compare
// equal.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(CardReading, LostCanvasIsReplacedWithTheSamePicture) {
  from_ritual(13, "dinero", "Money");
  globals().scroll = -60;
  // Forty frames let the picture finish its thirty frames of growth, so that the two screenshots
  // cannot differ because of it.
  frames(40);
  const std::string before = ::testing::TempDir() + "reading_before.png";
  const std::string after = ::testing::TempDir() + "reading_after.png";
  run("screenshot " + before + "\nlose-canvases");
  EXPECT_FALSE(panel()["surface"]);
  frames(1);
  run("screenshot " + after);
  EXPECT_TRUE(panel()["surface"]);
  EXPECT_EQ(file_bytes(before), file_bytes(after));
  EXPECT_FALSE(file_bytes(after).empty());
}

TEST_F(CardReading, LeavingFreesTheCanvas) {
  from_browser(5);
  auto* p = dynamic_cast<ReadingPanel*>(h().game().objects().first("texto_cartaseleccionada"));
  ASSERT_NE(p, nullptr);
  // The handle is copied out so that it can still be queried after the screen change, without
  // going through the panel pointer again.
  const CanvasHandle surface = p->surface;
  ASSERT_TRUE(h().game().drawing().canvas_exists(surface));
  open("rm_main");
  EXPECT_FALSE(h().game().drawing().canvas_exists(surface));
}

}  // namespace
}  // namespace tarot::testing
