// Reading with the finger: on the two text panels and in the card browser a
// drag moves the text or the grid with the finger and flings it on, within the
// bounds of the arrows; a tap stays a tap, and a drag's lift presses nothing.
#include <string>

#include "tests/readings/readings_fixture.h"

namespace tarot::testing {
namespace {

using nlohmann::json;

class FingerScroll : public ReadingScreen {
 protected:
  // Down at (x, y0), over the slop to y1 (where the drag begins), then on to y2.
  void drag(double x, double y0, double y1, double y2) {
    run("down " + std::to_string(x) + " " + std::to_string(y0) + "\nframes 1\nmove " + std::to_string(x) + " " +
        std::to_string(y1) + "\nframes 1\nmove " + std::to_string(x) + " " + std::to_string(y2) + "\nframes 1");
  }
  double scroll() { return globals().scroll; }
  double body_height(const std::string& kind) {
    Game& g = h().game();
    g.drawing().set_font("font_default_detail");
    return g.drawing().text_height_ext(one(kind)["fields"]["texto_carta"].get<std::string>(), 30, 500);
  }
};

struct PanelScreen {
  const char* screen;
  const char* panel;
  double dia_or_position;
};
const PanelScreen kPanels[] = {{"rm_cardselected", "texto_cartaseleccionada", 40},
                               {"rm_cardoftheday", "texto_cardoftheday", 41}};

TEST_F(FingerScroll, OnTheTextPanelsTheTextFollowsTheFingerAndFliesOnWithinItsBounds) {
  for (const PanelScreen& p : kPanels) {
    SCOPED_TRACE(p.screen);
    globals().dia = p.dia_or_position;
    globals().cartaelegida = p.dia_or_position;
    globals().prediccion.clear();
    open(p.screen);
    const double lowest = 30 - body_height(p.panel);
    ASSERT_LT(lowest, -150);

    // Within a few pixels the finger is still a tap: nothing moves.
    run("down 600 400\nframes 1\nmove 600 394\nframes 2");
    EXPECT_EQ(scroll(), 0);
    // Beyond them the text moves pixel for pixel with the finger.
    run("move 600 380\nframes 1\nmove 600 330\nframes 1");
    EXPECT_EQ(scroll(), -50);
    run("move 600 300\nframes 1");
    EXPECT_EQ(scroll(), -80);
    // Lifted while moving, it flies on, slows, and comes to rest.
    run("up\nframes 1");
    const double at_lift = scroll();
    run("frames 5");
    EXPECT_LT(scroll(), at_lift);
    run("frames 300");
    const double rest = scroll();
    run("frames 10");
    EXPECT_EQ(scroll(), rest);
    EXPECT_GE(rest, lowest);

    // The arrows keep their steps afterwards.
    const json later = one("flecha_cardoftheday_up");
    run("down " + std::to_string(later["x"].get<double>()) + " " + std::to_string(later["y"].get<double>()) +
        "\nframes 2\nup\nframes 1");
    EXPECT_EQ(scroll(), std::max(lowest, rest - 10));

    // However far and fast the finger goes, the last line stops at the top, and
    // the first line back at the top of the panel the other way.
    for (int i = 0; i < 4; ++i) {
      drag(600, 500, 480, 130);
      run("up\nframes 1");
    }
    run("frames 300");
    EXPECT_EQ(scroll(), lowest);
    for (int i = 0; i < 4; ++i) {
      drag(600, 130, 150, 500);
      run("up\nframes 1");
    }
    run("frames 300");
    EXPECT_EQ(scroll(), 0);

    // A finger put down on an arrow holds the arrow and drags nothing.
    const json earlier = one(p.screen == std::string("rm_cardselected") ? "flecha_cardselected" : "flecha_cardoftheday");
    globals().scroll = -100;
    run("down " + std::to_string(earlier["x"].get<double>()) + " " + std::to_string(earlier["y"].get<double>()) +
        "\nframes 1\nmove " + std::to_string(earlier["x"].get<double>()) + " 400\nframes 1");
    EXPECT_EQ(scroll(), -90) << "two frames of the arrow's own step";
    run("up\nframes 1");
  }
}

class WikiFingerScroll : public FingerScroll {
 protected:
  void SetUp() override {
    FingerScroll::SetUp();
    open("rm_tarotwiki");
  }
  double first_y() { return h().objects("cartas_small").front()["y"]; }
};

TEST_F(WikiFingerScroll, ADragMovesTheGridAndItsLiftOpensNoCard) {
  // Down on the first card, up by 100 pixels past the slop.
  drag(80, 100, 90, -10);
  EXPECT_EQ(first_y(), -60);
  run("up\nframes 1");
  EXPECT_EQ(h().game().screens().screen_name(), "rm_tarotwiki") << "the lift over a card opens nothing";
  run("frames 300");
  const std::vector<json> cards = h().objects("cartas_small");
  EXPECT_LT(cards.front()["y"].get<double>(), -60) << "flung on";
  EXPECT_EQ(cards[8]["y"].get<double>() - cards[0]["y"].get<double>(), 153) << "the grid moves as one";
  EXPECT_EQ(cards[77]["y"].get<double>() - cards[0]["y"].get<double>(), 9 * 153);

  // Within the arrows' bounds: the first card from y -980 to 45.
  for (int i = 0; i < 6; ++i) {
    drag(400, 550, 530, 100);
    run("up\nframes 1");
  }
  run("frames 300");
  EXPECT_EQ(first_y(), -980);
  for (int i = 0; i < 6; ++i) {
    drag(400, 100, 120, 550);
    run("up\nframes 1");
  }
  run("frames 300");
  EXPECT_EQ(first_y(), 45);
}

TEST_F(WikiFingerScroll, ATapStillOpensTheCardUnderIt) {
  // A finger that wavers by a few pixels is still a tap.
  run("down 80 100\nframes 1\nmove 83 105\nframes 1\nup\nframes 1");
  EXPECT_EQ(h().game().screens().screen_name(), "rm_cardselected");
  EXPECT_EQ(globals().cartaelegida, 1);
}

TEST_F(WikiFingerScroll, TheArrowsAndTheWayBackDoNotDragTheGrid) {
  const json later = one("flecha");
  run("down " + std::to_string(later["x"].get<double>()) + " " + std::to_string(later["y"].get<double>()) +
      "\nframes 1\nmove " + std::to_string(later["x"].get<double>()) + " 100\nframes 1\nup\nframes 1");
  EXPECT_EQ(first_y(), 35) << "one step under the finger; slid off the arrow, the finger drags nothing";
}

}  // namespace
}  // namespace tarot::testing
