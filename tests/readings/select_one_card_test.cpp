/*
 * Plays the ritual screen on which a card is drawn, shuffled, dealt as 22 backs and turned over by
 * a tap. The key is drawn as soon as the screen is created and kept in globals().cartaelegida, so
 * the back that is picked does not affect which card appears. The control object then runs on a
 * frame count: it builds the pile, sends the backs to their row and at last makes them pickable.
 * Because the timing is checked frame by frame, each helper that steps frames counts towards it.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "tests/readings/readings_fixture.h"

namespace tarot::testing {
namespace {

using nlohmann::json;

class SelectOneCard : public ReadingScreen {
 protected:
  void SetUp() override {
    // The base set-up comes first because it creates the harness that globals() reaches into; the
    // topic must then be in place before the screen opens, as the main menu's choice would leave
    // it.
    ReadingScreen::SetUp();
    globals().prediccion = "salud";
    globals().predicciontexto = "Health";
    open("rm_selectonecard");
  }

  json control() { return one("control_seleconecard"); }
  std::vector<json> backs() { return h().objects("card_back"); }

  // Runs the ritual to the frame on which a back may be picked.
  void deal_all() { frames(275); }

  // A release on (x, y) as its own frame; that frame is the first of a turn.
  void pick(double x, double y) {
    hold(x, y);
    frames(1);
    lift();
    frames(1);
  }
};

TEST_F(SelectOneCard, DrawsTheCardOnCreationAndStartsTheShuffle) {
  const json c = control();
  const double key = c["fields"]["numero_carta"];
  // The ritual draws whole keys from 1 to 22, which are the ones found in the arcanosMayores_
  // table.
  EXPECT_GE(key, 1);
  EXPECT_LE(key, 22);
  EXPECT_EQ(key, std::floor(key));
  EXPECT_EQ(globals().cartaelegida, key);
  EXPECT_EQ(c["fields"]["timer"], 5);
  EXPECT_EQ(c["fields"]["sonido_repartir"], 1);
  EXPECT_TRUE(c["fields"]["deck"].empty());
  EXPECT_TRUE(playing("snd_barajar"));
}

// Every frame from 1 to 275 against the timeline: backs created on frames 6k,
// the pile complete on 138, back k sent on 137 + 6k, pickable and at rest on 275.
TEST_F(SelectOneCard, TimelineHoldsFrameForFrame) {
  for (int frame = 1; frame <= 275; ++frame) {
    frames(1);
    SCOPED_TRACE("frame " + std::to_string(frame));
    const json c = control()["fields"];
    const auto all = backs();
    // Integer division gives 21 backs on frame 131 and the last, the 22nd, on frame 132.
    const int created = std::min(frame / 6, 22);
    ASSERT_EQ(static_cast<int>(all.size()), created);
    ASSERT_EQ(c["repartir"], frame >= 138 ? 1 : 0);
    ASSERT_EQ(c["elegible"], frame >= 275 ? 1 : 0);
    if (frame % 6 == 0 && frame <= 132) {
      const int k = frame / 6;
      const json& newest = all.back();
      // The pile leans: back 1 is created at (197, 211.5) and back 22 at (134, 243).
      EXPECT_DOUBLE_EQ(newest["x"], 200 - 3.0 * k);
      EXPECT_DOUBLE_EQ(newest["y"], 210 + 1.5 * k);
      EXPECT_EQ(newest["fields"]["mover"], -1);
    }
    // Back 1 is sent on frame 143, since (143 - 137) / 6 is 1, and back 22 on frame 269, six
    // frames before the backs become pickable.
    const int sent = frame < 143 ? 0 : std::min((frame - 137) / 6, 22);
    for (int k = 1; k <= created; ++k) {
      const double mover = all[k - 1]["fields"]["mover"];
      if (k <= sent) {
        // A mover of -1 means not yet sent; after that it holds the target x, from 824 for back 1
        // down to 194 for back 22.
        ASSERT_EQ(mover, 854 - 30.0 * k) << "back " << k;
      } else {
        ASSERT_EQ(mover, -1) << "back " << k;
      }
    }
  }
  // Each back rests on the frame the deal ends, keeping the y it had in the pile.
  const auto all = backs();
  EXPECT_DOUBLE_EQ(all.front()["x"], 827);
  EXPECT_DOUBLE_EQ(all.front()["y"], 211.5);
  EXPECT_DOUBLE_EQ(all.back()["x"], 194);
  EXPECT_DOUBLE_EQ(all.back()["y"], 243);
  for (int k = 1; k <= 22; ++k) {
    const double x = all[k - 1]["x"], target = 854 - 30.0 * k;
    EXPECT_GE(x, target) << "back " << k;
    // A back may stop a little past its target, by less than 10: back 1 aims for 824 and rests at
    // 827, while back 22 lands exactly on 194.
    EXPECT_LT(x, target + 10) << "back " << k;
  }
  frames(1);
  EXPECT_DOUBLE_EQ(backs().front()["x"], 827);
}

TEST_F(SelectOneCard, DealSoundStartsWithTheFirstBackSentAfterTheShuffle) {
  // Frame 142 is the last before the first back is sent, so the single frame that follows must
  // start the sound and move sonido_repartir from 1 to 2.
  frames(142);
  EXPECT_FALSE(playing("snd_barajar"));  // the shuffle lasts about two seconds
  EXPECT_FALSE(playing("snd_repartir"));
  frames(1);
  EXPECT_TRUE(playing("snd_repartir"));
  EXPECT_EQ(control()["fields"]["sonido_repartir"], 2);
}

TEST_F(SelectOneCard, NoDealSoundWhileTheShuffleStillPlays) {
  frames(100);
  h().game().audio().play("snd_barajar", true, 10);  // a shuffle that outlasts the deal
  for (int frame = 101; frame <= 275; ++frame) {
    frames(1);
    ASSERT_FALSE(playing("snd_repartir")) << "frame " << frame;
  }
  // Still 1 after the whole deal: the sound was held back, and the backs were dealt without it.
  EXPECT_EQ(control()["fields"]["sonido_repartir"], 1);
}

TEST_F(SelectOneCard, LeavingStopsTheSoundThatPlays) {
  frames(20);
  ASSERT_TRUE(playing("snd_barajar"));
  open("rm_main");
  EXPECT_FALSE(playing("snd_barajar"));

  open("rm_selectonecard");
  // Frame 150 falls within the deal, so this second visit covers the other sound that leaving has
  // to stop.
  frames(150);
  ASSERT_TRUE(playing("snd_repartir"));
  open("rm_main");
  EXPECT_FALSE(playing("snd_repartir"));
  EXPECT_TRUE(playing("snd_principal"));
}

TEST_F(SelectOneCard, BacksIgnoreReleasesUntilTheDealIsOver) {
  frames(200);
  pick(300, 220);
  EXPECT_TRUE(h().objects("carta_selectonecard").empty());
  // The early pick used two frames, so 200 + 2 + 73 makes 275.
  frames(73);  // frame 275
  pick(300, 220);
  EXPECT_EQ(h().objects("carta_selectonecard").size(), 1u);
}

TEST_F(SelectOneCard, OneReleaseOverOverlappingBacksTurnsOneAndOnlyTheFirstCounts) {
  deal_all();
  pick(500, 220);  // over several backs of the row
  ASSERT_EQ(h().objects("carta_selectonecard").size(), 1u);
  // The picked back turns into the card object, which leaves 21 of the 22; the later picks must
  // not take any more.
  EXPECT_EQ(backs().size(), 21u);
  pick(880, 220);
  pick(250, 220);
  EXPECT_EQ(h().objects("carta_selectonecard").size(), 1u);
  EXPECT_EQ(backs().size(), 21u);
}

// 90 frames of turning: 46 show the back, narrowing from -1 to 0; from the 47th
// the face shows and the continue button starts to fade in, reaching 1 a hundred
// frames later.
TEST_F(SelectOneCard, TurnShowsTheFaceFromItsFortySeventhFrame) {
  deal_all();
  const json rightmost = backs().front();  // only the first back lies under x 880
  pick(880, 220);
  const double key = globals().cartaelegida;
  for (int n = 1; n <= 150; ++n) {
    SCOPED_TRACE("turn frame " + std::to_string(n));
    if (n > 1) frames(1);
    const json card = one("carta_selectonecard");
    ASSERT_EQ(card["id"], rightmost["id"]);
    // The angle grows by 2 degrees a frame. Frame 1 has 0 and scale -1, frame 46 has 90 and scale
    // 0, frame 47 has 92 and a scale of about 0.035, and from frame 90 it stays at 178. The time
    // field is already one step ahead, because the scale is set from the value before the
    // increase.
    const double t = 2.0 * (std::min(n, 90) - 1);
    EXPECT_EQ(card["fields"]["time"], t + 2);
    EXPECT_NEAR(card["xscale"].get<double>(), -std::cos(t * std::numbers::pi / 180), 1e-12);
    EXPECT_EQ(card["yscale"], 1);
    EXPECT_EQ(card["subimage"], n >= 47 ? key : 0);
    const json button = one("boton_continuar");
    EXPECT_EQ(button["fields"]["mostrar"], n >= 47 ? 1 : 0);
    const double alpha = button["alpha"];
    // The button is switched on in frame 47 with alpha still 0; it reaches 0.5 on frame 97 and 1
    // on frame 147.
    const double rise = std::clamp(n - 47, 0, 100) * 0.01;
    EXPECT_NEAR(alpha, rise, 1e-9);
  }
}

TEST_F(SelectOneCard, ContinueWorksWhileStillInvisible) {
  frames(10);
  const double key = globals().cartaelegida;
  const json button = one("boton_continuar");
  ASSERT_EQ(button["alpha"], 0);
  // Ten frames in, only one back exists and nothing has been picked, yet the button already leads
  // on with the key drawn at creation.
  run("tap " + std::to_string(button["x"].get<double>()) + " " + std::to_string(button["y"].get<double>()));
  EXPECT_EQ(h().game().screens().screen_name(), "rm_cardselected");
  EXPECT_TRUE(playing("snd_boton"));
  EXPECT_FALSE(playing("snd_barajar"));
  EXPECT_EQ(globals().cartaelegida, key);
  EXPECT_EQ(one("cartas_cartaseleccionada")["subimage"], key);
}

TEST_F(SelectOneCard, EveryVisitDrawsAfresh) {
  std::set<double> keys{globals().cartaelegida};
  for (int visit = 0; visit < 8; ++visit) {
    h().game().screens().restart_screen();
    frames(1);
    EXPECT_TRUE(backs().empty());
    EXPECT_TRUE(playing("snd_barajar"));
    keys.insert(globals().cartaelegida);
  }
  // A random draw may repeat, so nine draws are asked for just two different keys.
  EXPECT_GT(keys.size(), 1u);
}

TEST_F(SelectOneCard, HeadingAndLabelsAreDrawnInTheirFonts) {
  frames(1);
  const json texts = h().state()["texts"];
  // The checks inside the loop run only on a matching text, so these flags are needed to fail the
  // test when the heading or the label is not drawn at all.
  bool heading = false, label = false;
  for (const json& t : texts) {
    if (t["font"] == "font_default_grande" && t["x"] == 512 && t["y"] == 50) {
      heading = true;
      EXPECT_EQ(t["color"], 0xFFFFFF);
      EXPECT_EQ(t["text"], one("texto_selectonecard")["fields"]["texto"]);
    }
    if (t["text"] == one("boton_continuar")["fields"]["texto"] && t["font"] == "font_default") {
      label = true;
      EXPECT_EQ(t["alpha"], 0);
      EXPECT_EQ(t["color"], 0x404040);
    }
  }
  EXPECT_TRUE(heading);
  EXPECT_TRUE(label);
}

}  // namespace
}  // namespace tarot::testing
