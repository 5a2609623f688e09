// The spreads end to end: the whole app, driven by script commands, from an
// introduction screen through its continue button to the spread, its cards and
// the card popup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <map>
#include <set>
#include <string>

#include "catalogue/catalogue.h"
#include "engine/assets.h"
#include "engine/log_sink.h"
#include "engine/sdl/sdl_platform.h"
#include "shell/app.h"
#include "spreads/popup.h"
#include "spreads/spread_card.h"
#include "spreads/spread_table.h"
#include "spreads/spreads.h"
#include "tests/support/app_harness.h"

namespace tarot {
namespace {

using nlohmann::json;
using testing::AppHarness;
using testing::HarnessOptions;

// Tolerance for values that are reached in fractional steps, such as alpha and scale.
constexpr double kEps = 1e-9;

// A copy of part of a state: a range-for straight over a member of the
// temporary state would outlive it.
json part(const json& j) { return j; }

// Formats a point as the two coordinates that the tap and down commands take; 512 is written as
// 512.000000.
std::string at(double x, double y) { return std::to_string(x) + " " + std::to_string(y); }

// One visit to a spread screen. Spread frame 1 is the first frame of the spread screen.
class SpreadVisit {
 public:
  explicit SpreadVisit(const std::string& spread, HarnessOptions options = {})
      : h(std::move(options)), s(*find_spread(spread)) {
    EXPECT_TRUE(h.run_until_screen("rm_main"));
    enter();
  }

  // From the introduction screen, by a tap on its continue button.
  void enter() {
    h.game().screens().goto_screen(s.intro_screen);
    run("frames 1");
    EXPECT_EQ(h.game().screens().screen_name(), s.intro_screen);
    run("tap 512 478");
    EXPECT_EQ(h.game().screens().screen_name(), s.spread_screen);
    start = h.game().frame();
  }

  // An empty result means that the script ran without an error. A failed ASSERT leaves only this
  // helper, so the calling test goes on unless it checks for itself.
  void run(const std::string& script) { ASSERT_EQ(h.run(script), "") << script; }
  // Runs up to the end of spread frame `f`.
  void to(int f) {
    // Time moves forward only: a target already passed fails the assertion, and the current frame
    // is a no-op.
    const auto n = start + f - h.game().frame();
    ASSERT_GE(n, 0);
    if (n > 0) run("frames " + std::to_string(n));
  }
  // A tap whose release lands in spread frame `f`.
  void release_at(int f, double x, double y) {
    // A tap takes two frames, the press in f-1 and the release in f.
    to(f - 2);
    run("tap " + at(x, y));
  }
  int frame() { return static_cast<int>(h.game().frame() - start); }

  // Looks the object up in a fresh state and gives a null value if it no longer exists.
  json object(int id) const {
    for (const json& o : part(h.state()["objects"])) {
      if (o["id"] == id) return o;
    }
    return json();
  }
  json controller() const { return h.objects(s.controller_kind()).at(0); }
  // The objects at positions 1 to N, as the controller refers to them, from one state.
  std::vector<json> cards() const {
    // Ids and controller fields must come from the same state to match. Turning a card keeps its
    // id, so the lookup works for backs and faces alike.
    const json state = h.state();
    std::map<int, json> by_id;
    json fields;
    for (const json& o : state["objects"]) {
      by_id[o["id"].get<int>()] = o;
      // The controller's fields carta1 to cartaN hold the ids of the cards by position.
      if (o["kind"] == s.controller_kind()) fields = o["fields"];
    }
    std::vector<json> out;
    for (int k = 1; k <= s.cards(); ++k) out.push_back(by_id[fields["carta" + std::to_string(k)].get<int>()]);
    return out;
  }
  // Takes a whole new state on each call, so a loop over many cards in one frame is better served
  // by cards().
  json card(int k) const { return cards().at(static_cast<std::size_t>(k - 1)); }
  CardPlace place(int k) const { return s.places.at(static_cast<std::size_t>(k - 1)); }
  // The spreads share these globals whatever their name says: slot k holds the key drawn for
  // position k.
  double slot(int k) const { return h.state()["globals"]["fivecard" + std::to_string(k)].get<double>(); }

  // Opens the gate, turns card k and lets its face flip all the way.
  void turn_and_rest(int k) {
    // Stops two frames before the gate so that the release is the first to count. With 5 cards it
    // stops after frame 249, presses in 250 and releases in 251. A later call skips the wait.
    if (frame() < 50 * s.cards() + 1) to(50 * s.cards() - 1);
    run("tap " + at(place(k).x, place(k).y));
    // The release frame already held the first update of the face, so these 90 more take it past
    // the 90 it needs.
    run("frames 90");
  }

  AppHarness h;
  const SpreadDef& s;
  // Engine frame count at the last enter(); the frame numbers in the tests are relative to it.
  std::int64_t start = 0;
};

// --- the spread engine ------------------------------------------------------

// Every spread of the table. Its backs fade in 50 frames each, one after
// another, so an N-card spread's gate opens in frame 50 N + 1.
class SpreadGate : public ::testing::TestWithParam<std::string> {};

TEST_P(SpreadGate, BacksTurnOnlyOnceTheLastCardIsFullyVisible) {
  SpreadVisit v(GetParam());
  const int n = v.s.cards();
  const int first = 50 * n + 1;
  // Card N-1 is fully opaque long before the gate, so it shows the gate alone decides.
  const int k = n - 1;
  const std::string p = at(v.place(k).x, v.place(k).y);
  // Released in frame first - 1 and pressed again in that frame, released in the next.
  v.to(first - 3);
  v.run("down " + p + "\nframes 1\nup\ndown " + p + "\nframes 1");
  EXPECT_EQ(v.card(k)["kind"], v.s.back_kind()) << "turned at frame " << first - 1;
  v.run("up\nframes 1");
  ASSERT_EQ(v.frame(), first);
  EXPECT_EQ(v.card(k)["kind"], v.s.face_kind()) << "not turned at frame " << first;
  for (int j = 1; j <= n; ++j) EXPECT_NEAR(v.card(j)["alpha"].get<double>(), 1, kEps) << "card " << j;
}

std::vector<std::string> spread_names() {
  std::vector<std::string> names;
  for (const SpreadDef& s : spread_table()) names.push_back(s.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(AllSpreads, SpreadGate, ::testing::ValuesIn(spread_names()),
                         [](const auto& info) { return info.param; });

// The pinned five-card and Celtic-cross gates, against a slip in the rule above.
TEST(SpreadEngine, FiveCardsTurnFromFrame251AndTheCelticCrossFrom501) {
  for (const auto& [spread, first] : {std::pair{"fivecards", 251}, std::pair{"thecelticcross", 501}}) {
    SpreadVisit v(spread);
    const int k = v.s.cards();  // the last card: the crossing card lies over card 1
    v.release_at(first - 1, v.place(k).x, v.place(k).y);
    EXPECT_EQ(v.card(k)["kind"], v.s.back_kind()) << spread;
    v.release_at(first + 1, v.place(k).x, v.place(k).y);
    EXPECT_EQ(v.card(k)["kind"], v.s.face_kind()) << spread;
  }
}

// Building the table leaves out a row of more cards than the app has slots,
// and names it; the shipped table leaves out none.
TEST(SpreadTable, ARowOfMoreThanTenCardsIsLeftOutAndNamed) {
  SpreadDef ten = *find_spread("therelationship");
  SpreadDef eleven = ten;
  eleven.name = "thewheel";
  eleven.places.push_back({512, 300});
  eleven.creation_order.push_back(11);
  std::vector<std::string> refused;
  const std::vector<SpreadDef> kept = keep_layable_rows({ten, eleven, ten}, refused);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].name, "therelationship");
  EXPECT_EQ(kept[1].name, "therelationship");
  EXPECT_EQ(refused, std::vector<std::string>{"spread thewheel has 11 cards, more than 10: left out"});
  EXPECT_EQ(refused_spread_rows(), std::vector<std::string>{});
  for (const SpreadDef& s : spread_table()) EXPECT_LE(s.cards(), kSpreadSlots) << s.name;
}

// The spreads layer writes each refused row to the debug log when it registers
// the table, and makes the rows kept as ever.
TEST(SpreadTable, RegisteringTheSpreadsLogsEachRefusedRow) {
  SpreadDef eleven = *find_spread("therelationship");
  eleven.name = "thewheel";
  eleven.places.push_back({512, 300});
  eleven.creation_order.push_back(11);
  std::vector<std::string> refused;
  const std::vector<SpreadDef> rows = keep_layable_rows({*find_spread("fivecards"), eleven}, refused);

  MemoryLog log;
  std::string error;
  auto platform = SdlPlatform::start(PlatformOptions{true, "en", parse_date("2026-12-23"), 1}, log, error);
  ASSERT_TRUE(platform) << error;
  Game game(platform->services());
  App app{game, {}, {}, std::string(TAROT_TEST_ASSETS) + "/textos.ini", build_settings()};
  register_shell(app);
  register_spreads(app, rows, refused);

  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "spread thewheel has 11 cards, more than 10: left out"), 1)
      << ::testing::PrintToString(log.lines);
  EXPECT_NE(game.registry().find_kind("control_fivecards"), nullptr);
  EXPECT_EQ(game.registry().find_kind("control_thewheel"), nullptr);
}

TEST(SpreadEngine, MirrorCardSixTurnsOnlyAfterFrame400) {
  SpreadVisit v("themirror");
  // Card 6 reaches full alpha at frame 50 * 6 = 300, yet it has to wait for card 8, which needs
  // until frame 400.
  v.release_at(300, v.place(6).x, v.place(6).y);
  EXPECT_EQ(v.card(6)["kind"], "themirror_cardback");
  v.release_at(402, v.place(6).x, v.place(6).y);
  EXPECT_EQ(v.card(6)["kind"], "themirror_cartas");
}

TEST(SpreadEngine, CardKIsFullyOpaqueAtTheEndOfFrame50K) {
  SpreadVisit v("thecelticcross");
  // Runs 20 frames past the last card's fade, to show that alpha stays at 1 and does not
  // overshoot.
  for (int f = 1; f <= 520; ++f) {
    v.to(f);
    // One state serves the ten cards of a frame, which keeps them consistent and saves nine
    // snapshots.
    const std::vector<json> cards = v.cards();
    for (int k = 1; k <= 10; ++k) {
      // 0.02 a frame from the frame after card k-1 became opaque.
      const double expected = std::clamp(0.02 * (f - 50 * (k - 1)), 0.0, 1.0);
      const json& c = cards[static_cast<std::size_t>(k - 1)];
      // Card 3 starts after frame 100: it has 0.02 at frame 101, 0.5 at 125 and 1 from 150 on.
      ASSERT_NEAR(c["alpha"].get<double>(), expected, 1e-9) << "card " << k << " frame " << f;
      ASSERT_LE(c["alpha"].get<double>(), 1 + 1e-9);
      // The flag goes up in the first frame of the card's own fade and stays up afterwards; card 1
      // has it from frame 1.
      ASSERT_EQ(c["fields"]["cambiar_alpha"].get<double>(), f > 50 * (k - 1) ? 1 : 0)
          << "card " << k << " frame " << f;
    }
  }
}

TEST(SpreadEngine, EachVisitDrawsDistinctKeysIntoItsOwnSlotsOnly) {
  for (const SpreadDef& s : spread_table()) {
    SpreadVisit v(s.name, HarnessOptions{.seed = 7});
    // Slots above N are left as they were.
    for (int k = 1; k <= 10; ++k) v.h.app().state.fivecard_slot(k) = 99;
    v.enter();
    std::set<double> keys;
    for (int k = 1; k <= s.cards(); ++k) {
      const double key = v.slot(k);
      EXPECT_TRUE(key >= 1 && key <= 78 && key == std::floor(key)) << s.name << " slot " << k << ": " << key;
      keys.insert(key);
    }
    // A repeated key would collapse in the set and leave it smaller than the card count.
    EXPECT_EQ(static_cast<int>(keys.size()), s.cards()) << s.name;
    for (int k = s.cards() + 1; k <= 10; ++k) EXPECT_EQ(v.slot(k), 99) << s.name << " slot " << k;
  }
}

TEST(SpreadEngine, EveryKeyCanBeDrawnAndEveryVisitDrawsAnew) {
  SpreadVisit v("fivecards");
  std::set<double> seen_first;
  std::set<std::vector<double>> spreads;
  for (int visit = 0; visit < 600; ++visit) {
    v.h.game().screens().restart_screen();
    v.run("frames 1");
    std::vector<double> drawn;
    for (int k = 1; k <= 5; ++k) drawn.push_back(v.slot(k));
    ASSERT_EQ(std::set<double>(drawn.begin(), drawn.end()).size(), 5u);
    for (double key : drawn) ASSERT_TRUE(key >= 1 && key <= 78);
    seen_first.insert(drawn[0]);
    spreads.insert(drawn);
  }
  EXPECT_EQ(seen_first.size(), 78u) << "slot 1 never drew some keys";
  EXPECT_GT(spreads.size(), 590u) << "visits repeat their spread";
}

TEST(SpreadEngine, TurningKeepsTheObjectAndFlipsOver90Updates) {
  SpreadVisit v("thecelticcross");
  v.to(500);
  // Kept from before the tap, so that the id can be compared after the turn.
  const json before = v.card(2);
  ASSERT_EQ(before["angle"], 90);
  // Card 2 lies over card 1: a tap on the middle reaches card 2.
  v.run("tap " + at(256, 300));
  // The tap must reach one card only, so the card underneath stays a back.
  EXPECT_EQ(v.card(1)["kind"], "thecelticcross_cardback");
  json face = v.card(2);
  // The object changes kind in place, which keeps the id in the controller's carta2 field valid.
  EXPECT_EQ(face["id"], before["id"]);
  EXPECT_EQ(face["kind"], "thecelticcross_cartas");
  EXPECT_EQ(face["angle"], 90);
  EXPECT_NEAR(face["alpha"].get<double>(), 1, kEps);
  EXPECT_EQ(face["yscale"], 0.65);
  // The tap's release came in the last frame run, which held the face's first update.
  const double key = v.slot(2);
  for (int update = 2; update <= 95; ++update) {
    v.run("frames 1");
    face = v.card(2);
    // Time grows by 2 an update and stops at 180, which it reaches at update 90.
    const double time = std::min(2.0 * update, 180.0);
    // The width follows the time from before the update. Update 2 gives -0.65 * cos 2°, about
    // -0.6496; update 46 gives cos 90°, so no width; from update 90 on it stays at 178°.
    const double xscale = -0.65 * std::cos(std::min(2.0 * (update - 1), 178.0) * std::numbers::pi / 180);
    ASSERT_NEAR(face["fields"]["time"].get<double>(), time, kEps) << update;
    ASSERT_NEAR(face["xscale"].get<double>(), xscale, 1e-9) << update;
    // The picture changes at update 47, right after the card stood edge on at 46, so the change
    // falls where there is no width to see.
    ASSERT_EQ(face["subimage"].get<double>(), update <= 46 ? 0 : key) << update;
    ASSERT_EQ(face["fields"]["numero_carta"].get<double>(), key);
  }
  // As the last angle used is 178°, the face rests at about 0.6496 and not at the full 0.65.
  EXPECT_NEAR(face["xscale"].get<double>(), 0.65 * std::cos(2 * std::numbers::pi / 180), 1e-12);
  EXPECT_NEAR(face["alpha"].get<double>(), 1, kEps);
}

// The face takes its slot's key and its position text once, on turning: a
// slot written afterwards (nothing in the app does) changes nothing it shows.
TEST(SpreadEngine, ATurnedCardTakesItsSlotAndPositionTextOnce) {
  SpreadVisit v("themirror");
  v.turn_and_rest(8);
  json face = v.card(8);
  const double key = v.slot(8);
  EXPECT_EQ(face["fields"]["numero_carta"].get<double>(), key);
  EXPECT_EQ(face["fields"]["tiempo_prediccion"], v.h.app().text("themirror_tiempo8"));
  EXPECT_EQ(face["subimage"].get<double>(), key);
  EXPECT_EQ(v.card(7)["fields"]["numero_carta"].get<double>(), 0) << "a back shows no key";
  v.h.app().state.fivecard_slot(8) = key == 40 ? 41 : 40;
  v.run("frames 1");
  face = v.card(8);
  EXPECT_EQ(face["fields"]["numero_carta"].get<double>(), key);
  EXPECT_EQ(face["subimage"].get<double>(), key);
}

TEST(SpreadEngine, RelationshipBacksAtPointSixFacesAtPointSixFive) {
  SpreadVisit v("therelationship");
  // Turning one card leaves the other nine as backs, so both scales can be checked on the same
  // screen.
  v.turn_and_rest(3);
  for (int k = 1; k <= 10; ++k) {
    const json c = v.card(k);
    const double scale = k == 3 ? 0.65 : 0.6;
    EXPECT_EQ(c["yscale"], scale) << k;
    // The width of card 3 is left out because the flip ends slightly under its height scale; it is
    // checked after the loop.
    if (k != 3) {
      EXPECT_EQ(c["xscale"], scale) << k;
    }
  }
  // 0.65 * cos 2° is about 0.6496, where the flip comes to rest.
  EXPECT_NEAR(v.card(3)["xscale"].get<double>(), 0.6496, 1e-4);
}

TEST(SpreadEngine, CelticCrossCreatesTheCrossingCardFirst) {
  SpreadVisit v("thecelticcross");
  const auto backs = v.h.objects("thecelticcross_cardback");
  ASSERT_EQ(backs.size(), 10u);
  // The list is taken to be in creation order: position 2 comes first, then position 1, both at
  // the same point. This order goes with the tap in the flip test reaching card 2.
  EXPECT_EQ(backs[0]["id"], v.card(2)["id"]);
  EXPECT_EQ(backs[1]["id"], v.card(1)["id"]);
  for (int i : {0, 1}) {
    EXPECT_EQ(backs[i]["x"], 256);
    EXPECT_EQ(backs[i]["y"], 300);
  }
  // Only the crossing card lies sideways.
  EXPECT_EQ(backs[0]["angle"], 90);
  EXPECT_EQ(backs[1]["angle"], 0);
  // From the third object on, list order and position agree: index 2 is card 3.
  for (std::size_t i = 2; i < backs.size(); ++i) EXPECT_EQ(backs[i]["id"], v.card(static_cast<int>(i) + 1)["id"]);
}

// --- what each spread shows, written out by hand -------------------------------

// A test that took its expected places and keys from spread_table() would agree
// with any slip made there; these rows are copied from the design instead.
struct PinnedCard {
  // Centre of the card on the screen and its rotation in degrees.
  double x, y, angle;
};
struct PinnedSpread {
  // Name and word differ for the ellipse: object kinds and the spread screen use theelipse,
  // captions and the introduction screen theellipse.
  const char* name;  // object kinds
  const char* word;  // caption keys
  const char* intro_screen;
  const char* spread_screen;
  double menu_x, menu_y;  // its button on the spread menu
  double scale;           // of every back
  std::vector<PinnedCard> cards;
};

// The cards stand in position order, so index 0 is position 1. Two rows stand out: the second card
// of thecelticcross is the one with an angle, and therelationship is the one with a scale of 0.6.
const PinnedSpread kPinned[] = {
    {"fivecards", "fivecards", "rm_fivecards_explain", "rm_fivecards", 336, 230, 0.65,
     {{512, 300, 0}, {320, 300, 0}, {704, 300, 0}, {512, 480, 0}, {512, 120, 0}}},
    {"theelipse", "theellipse", "rm_theellipse_explain", "rm_theelipse", 688, 230, 0.65,
     {{128, 270, 0}, {256, 330, 0}, {384, 390, 0}, {512, 450, 0}, {640, 390, 0}, {768, 330, 0}, {896, 270, 0}}},
    {"themirror", "themirror", "rm_themirror_explain", "rm_themirror", 336, 340, 0.65,
     {{128, 300, 0}, {256, 450, 0}, {256, 150, 0}, {512, 450, 0}, {512, 150, 0}, {768, 450, 0}, {768, 150, 0},
      {896, 300, 0}}},
    {"themandala", "themandala", "rm_themandala_explain", "rm_themandala", 688, 340, 0.65,
     {{512, 300, 0}, {384, 210, 0}, {512, 120, 0}, {640, 210, 0}, {768, 330, 0}, {640, 420, 0}, {512, 480, 0},
      {384, 420, 0}, {256, 330, 0}}},
    {"thecelticcross", "thecelticcross", "rm_thecelticcross_explain", "rm_thecelticcross", 336, 450, 0.65,
     {{256, 300, 0}, {256, 300, 90}, {416, 300, 0}, {256, 480, 0}, {256, 120, 0}, {96, 300, 0}, {832, 390, 0},
      {832, 210, 0}, {640, 390, 0}, {640, 210, 0}}},
    {"therelationship", "therelationship", "rm_therelationship_explain", "rm_therelationship", 688, 450, 0.6,
     {{256, 330, 0}, {384, 330, 0}, {512, 330, 0}, {640, 330, 0}, {768, 330, 0}, {512, 150, 0}, {576, 510, 0},
      {448, 510, 0}, {384, 90, 0}, {640, 90, 0}}},
};

// Shows the spread's name in failure messages in place of the raw bytes of the struct.
void PrintTo(const PinnedSpread& p, std::ostream* os) { *os << p.name; }

class PinnedSpreads : public ::testing::TestWithParam<PinnedSpread> {};

// The table the app reads, row by row against the rows above: a slip shows here
// at once, without a run of the app.
TEST_P(PinnedSpreads, TheSpreadTableHoldsTheseRows) {
  const PinnedSpread& p = GetParam();
  const SpreadDef* s = find_spread(p.name);
  // Has to be an ASSERT, because the pointer is dereferenced in the lines that follow.
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->word, p.word);
  EXPECT_EQ(s->intro_screen, p.intro_screen);
  EXPECT_EQ(s->spread_screen, p.spread_screen);
  EXPECT_EQ(s->menu.x, p.menu_x);
  EXPECT_EQ(s->menu.y, p.menu_y);
  EXPECT_EQ(s->scale, p.scale);
  // The sizes must agree before the loop indexes both lists by the same k.
  ASSERT_EQ(s->places.size(), p.cards.size());
  for (std::size_t k = 0; k < p.cards.size(); ++k) {
    EXPECT_EQ(s->places[k].x, p.cards[k].x) << "position " << k + 1;
    EXPECT_EQ(s->places[k].y, p.cards[k].y) << "position " << k + 1;
    EXPECT_EQ(s->places[k].angle, p.cards[k].angle) << "position " << k + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(AllSpreads, PinnedSpreads, ::testing::ValuesIn(kPinned),
                         [](const auto& info) { return std::string(info.param.name); });

// What the user sees, in both languages: the spread's button on the menu, every
// back where it belongs at its scale, and the button's label, the introduction
// and every position text the non-empty value of its own key in the captions file.
// Every spread of the table, as its row says; the pinned rows above hold the rows to what they should be.
class SpreadScreens : public ::testing::TestWithParam<std::string> {};

TEST_P(SpreadScreens, ShowTheirCardsAndCaptions) {
  const SpreadDef& p = *find_spread(GetParam());
  for (const char* lang : {"en", "es"}) {
    SCOPED_TRACE(lang);
    AppHarness h(HarnessOptions{.lang = lang});
    ASSERT_TRUE(h.run_until_screen("rm_main"));
    const std::string word = p.word;
    const std::size_t cards = static_cast<std::size_t>(p.cards());
    h.game().screens().goto_screen("rm_tarotreading");
    ASSERT_EQ(h.run("frames 1"), "");
    const auto button = h.objects("boton_" + word);
    ASSERT_EQ(button.size(), 1u);
    EXPECT_EQ(button[0]["x"], p.menu.x);
    EXPECT_EQ(button[0]["y"], p.menu.y);
    const std::string label = h.app().text(word);
    EXPECT_FALSE(label.empty());
    EXPECT_EQ(button[0]["fields"]["texto"], label);
    ASSERT_EQ(h.run("tap " + at(p.menu.x, p.menu.y)), "");
    ASSERT_EQ(h.game().screens().screen_name(), p.intro_screen);
    const std::string intro = h.app().text(word + "Meaning");
    EXPECT_FALSE(intro.empty());
    const auto parchment = h.objects(p.pergamino_kind());
    ASSERT_EQ(parchment.size(), 1u);
    EXPECT_EQ(parchment[0]["fields"]["texto"], intro);

    ASSERT_EQ(h.run("tap 512 478"), "");
    ASSERT_EQ(h.game().screens().screen_name(), p.spread_screen);
    const json state = h.state();
    json fields;
    std::map<int, json> by_id;
    for (const json& o : state["objects"]) {
      by_id[o["id"].get<int>()] = o;
      if (o["kind"] == p.controller_kind()) fields = o["fields"];
    }
    ASSERT_TRUE(fields.is_object());
    for (std::size_t k = 1; k <= cards; ++k) {
      SCOPED_TRACE("position " + std::to_string(k));
      const json card = by_id[fields["carta" + std::to_string(k)].get<int>()];
      const CardPlace& want = p.places[k - 1];
      EXPECT_EQ(card["kind"], p.back_kind());
      EXPECT_EQ(card["x"], want.x);
      EXPECT_EQ(card["y"], want.y);
      EXPECT_EQ(card["angle"], want.angle);
      EXPECT_EQ(card["xscale"], p.scale);
      EXPECT_EQ(card["yscale"], p.scale);
      const std::string position = h.app().text(word + "_tiempo" + std::to_string(k));
      EXPECT_FALSE(position.empty());
      EXPECT_EQ(fields["tiempo_carta" + std::to_string(k)], position);
    }
    EXPECT_FALSE(fields.contains("carta" + std::to_string(cards + 1)));
  }
}

INSTANTIATE_TEST_SUITE_P(AllSpreads, SpreadScreens, ::testing::ValuesIn(spread_names()),
                         [](const auto& info) { return info.param; });

// A spread added to the table is checked above only once its row is written
// out here by hand as well.
TEST(PinnedSpreadRows, EverySpreadOfTheTableHasOne) {
  for (const SpreadDef& s : spread_table()) {
    const bool pinned = std::any_of(std::begin(kPinned), std::end(kPinned),
                                    [&](const PinnedSpread& p) { return s.name == p.name; });
    EXPECT_TRUE(pinned) << "spread " << s.name << " has no pinned row";
  }
}

// --- opening the popup --------------------------------------------------------

std::string expected_popup_text(AppHarness& h, double key, const std::string& position_text) {
  // Puts the text together from the store in the app's current language: name, rule, blank line,
  // position text, rule, description, with CRLF between them. It serves the tests as the reference
  // for textopopup.
  const std::string& lang = h.app().state.idioma;
  const std::string rule = "____________________";
  return card_string(h.app().store, key, lang, "nombre") + "\r\n" + rule + "\r\n\r\n" + position_text + "\r\n" +
         rule + "\r\n" + card_string(h.app().store, key, lang, "descripcion");
}

TEST(SpreadPopup, ATurnedCardOpensThePopupWithItsNamePositionAndDescription) {
  for (const char* lang : {"en", "es"}) {
    SpreadVisit v("themirror", HarnessOptions{.lang = lang});
    // The gate for 8 cards opens in frame 401, so the next tap is pressed in 401 and released in
    // 402.
    v.to(400);
    const std::string p = at(v.place(8).x, v.place(8).y);
    v.run("tap " + p);  // turned; the face's first update
    // A release after 79 updates is refused, the next one after 80 accepted.
    v.run("frames 77\ndown " + p + "\nframes 1\nup\ndown " + p + "\nframes 1");
    // At 2 a step, 160 stands for 80 updates. The release is handled before the update of its
    // frame, so it still saw 158 and was refused.
    EXPECT_EQ(v.card(8)["fields"]["time"], 160);  // its 80th update came after the release
    EXPECT_EQ(v.h.objects("popup").size(), 0u) << "opened before the 80th update";
    v.run("up\nframes 1");
    // The press from the refused round is still held, and its release alone opens the popup.
    ASSERT_EQ(v.h.objects("popup").size(), 1u);
    const json popup = v.h.objects("popup")[0];
    EXPECT_EQ(popup["x"], 512);
    EXPECT_EQ(popup["y"], 300);
    const double key = v.slot(8);
    const std::string text = expected_popup_text(v.h, key, v.h.app().text("themirror_tiempo8"));
    EXPECT_EQ(v.h.state()["globals"]["textopopup"], text);
    const json face = v.card(8);
    // Keys 1 to 22 use one table and the rest the other.
    EXPECT_EQ(face["fields"]["tabla"], key <= 22 ? "arcanosMayores_" : "arcanosMenores_");
    EXPECT_EQ(face["fields"]["nombre_carta"], card_string(v.h.app().store, key, lang, "nombre"));
    // Guards the comparison above, which two empty names would also satisfy.
    EXPECT_FALSE(face["fields"]["nombre_carta"].get<std::string>().empty());
  }
}

TEST(SpreadPopup, KeysUpToTwentyTwoAreMajorArcanaAndFromTwentyThreeMinor) {
  SpreadVisit v("fivecards");
  v.turn_and_rest(2);
  auto* face = v.h.game().objects().find_as<SpreadCard>(v.card(2)["id"].get<ObjectId>());
  ASSERT_NE(face, nullptr);
  for (double key : {22.0, 23.0}) {
    face->numero_carta = key;  // the key the face was given
    v.run("frames 2");
    v.run("tap " + at(v.place(2).x, v.place(2).y));
    ASSERT_EQ(v.h.objects("popup").size(), 1u);
    EXPECT_EQ(v.h.state()["globals"]["textopopup"],
              expected_popup_text(v.h, key, v.h.app().text("fivecards_tiempo2")));
    const json turned = v.card(2);
    EXPECT_EQ(turned["fields"]["tabla"], key == 22 ? "arcanosMayores_" : "arcanosMenores_");
    EXPECT_EQ(turned["fields"]["carta_id"].get<double>(), key == 22 ? 22 : 1);
    const json close = v.h.objects("close_popup").at(0);
    v.run("tap " + at(close["x"].get<double>(), close["y"].get<double>()));
  }
}

// The mandala's faces open the popup on the press, every other spread's on the release.
TEST(SpreadPopup, MandalaOpensOnPressTheOthersOnRelease) {
  struct Case {
    const char* spread;
    int card;
    bool on_press;
  };
  for (const Case& c : {Case{"themandala", 5, true}, Case{"fivecards", 2, false}, Case{"theelipse", 4, false},
                        Case{"themirror", 4, false}, Case{"thecelticcross", 4, false},
                        Case{"therelationship", 4, false}}) {
    SCOPED_TRACE(c.spread);
    SpreadVisit v(c.spread);
    // Leaves the card turned and at rest, so that the press meets a face that is ready to open its
    // popup.
    v.turn_and_rest(c.card);
    v.run("down " + at(v.place(c.card).x, v.place(c.card).y) + "\nframes 1");
    // The finger is still down here, so a popup at this point can only come from the press.
    EXPECT_EQ(v.h.objects("popup").size(), c.on_press ? 1u : 0u);
    v.run("up\nframes 1");
    // For the mandala this also shows that the release adds no second popup.
    EXPECT_EQ(v.h.objects("popup").size(), 1u);
  }
}

// The mirror has a card beside the panel on either side, 1 and 8; card 1 opens it.
struct OpenPopup : SpreadVisit {
  // Ends with the popup just opened by the release and still growing. Tests that use its buttons
  // or its text run further frames first.
  OpenPopup() : SpreadVisit("themirror") {
    turn_and_rest(1);
    run("tap " + at(place(1).x, place(1).y));
    EXPECT_EQ(h.objects("popup").size(), 1u);
  }
  // Throws once the popup is closed, so it may be called only while one is open.
  json popup() const { return h.objects("popup").at(0); }
  double scroll() const { return h.state()["globals"]["scroll"].get<double>(); }
  // The popup keeps the ids of its arrows in the fields scrollup and scrolldown, and the name
  // passed in selects one of them.
  json arrow(const char* which) const { return object(popup()["fields"][which].get<int>()); }
  std::string at_arrow(const char* which) const {
    const json a = arrow(which);
    return at(a["x"].get<double>(), a["y"].get<double>());
  }
};

TEST(SpreadPopup, OnlyOnePopupAtATimeAndBacksStillTurnBesideIt) {
  OpenPopup p;
  const std::string text = p.h.state()["globals"]["textopopup"];
  // Card 8 lies beside the panel: its back turns, and once it is a face its tap
  // leaves the open popup and its text alone.
  p.run("frames 20");
  const int k = 8;
  ASSERT_FALSE(p.h.game().objects().point_on(*p.h.game().objects().first("popup"), p.place(k).x, p.place(k).y));
  const std::string at_k = at(p.place(k).x, p.place(k).y);
  p.run("tap " + at_k + "\nframes 90");
  EXPECT_EQ(p.card(k)["kind"], "themirror_cartas");
  p.run("tap " + at_k);
  EXPECT_EQ(p.h.objects("popup").size(), 1u);
  EXPECT_EQ(p.h.state()["globals"]["textopopup"], text);
  // Closed, the same tap opens the popup of that card.
  const json close = p.object(p.popup()["fields"]["close_button"].get<int>());
  p.run("tap " + at(close["x"].get<double>(), close["y"].get<double>()));
  p.run("tap " + at_k);
  EXPECT_EQ(p.h.objects("popup").size(), 1u);
  EXPECT_EQ(p.h.state()["globals"]["textopopup"],
            expected_popup_text(p.h, p.slot(k), p.h.app().text(p.s.position_key(k))));
}

TEST(SpreadPopup, ThePanelLiesAboveTheCardsAndKeepsTapsFromThem) {
  SpreadVisit v("fivecards");
  v.to(251);
  open_card_popup(v.h.app(), "A text");
  v.run("frames 20");
  const json popup = v.h.objects("popup")[0];
  for (const json& c : v.h.objects("fivecards_cardback")) EXPECT_LT(popup["depth"], c["depth"]);
  v.run("tap 512 300");  // card 1, under the panel
  EXPECT_EQ(v.card(1)["kind"], "fivecards_cardback");
}

// --- the popup itself ---------------------------------------------------------

TEST(CardPopup, GrowsOver20UpdatesThenFadesItsTextInOver10) {
  SpreadVisit v("fivecards");
  open_card_popup(v.h.app(), "Line one\r\nLine two");
  auto canvas_texts = [&] {
    int n = 0;
    for (const json& t : part(v.h.state()["texts"])) n += t["canvas"].get<bool>() && t["text"] == "Line one\r\nLine two";
    return n;
  };
  for (int update = 1; update <= 32; ++update) {
    v.run("frames 1");
    const json p = v.h.objects("popup").at(0);
    const double scale = std::min(0.05 * update, 1.0);
    ASSERT_NEAR(p["xscale"].get<double>(), scale, 1e-9) << update;
    ASSERT_NEAR(p["yscale"].get<double>(), scale, 1e-9) << update;
    const double alfa = update < 20 ? 0 : std::min(0.1 * (update - 19), 1.0);
    ASSERT_NEAR(p["fields"]["alfa_texto"].get<double>(), alfa, 1e-9) << update;
    ASSERT_EQ(canvas_texts(), update < 20 ? 0 : 1) << update;
  }
  const json p = v.h.objects("popup").at(0);
  EXPECT_LE(p["xscale"].get<double>(), 1 + 1e-9);
  EXPECT_LE(p["fields"]["alfa_texto"].get<double>(), 1 + 1e-9);
  for (const json& t : part(v.h.state()["texts"])) {
    if (!t["canvas"].get<bool>()) continue;
    EXPECT_EQ(t["x"], 0);
    EXPECT_EQ(t["color"], 0x404040);
    EXPECT_EQ(t["halign"], "left");
    EXPECT_EQ(t["valign"], "top");
  }
  // The panel's buttons: close at the top right corner, the upper arrow turned round.
  const json close = v.h.objects("close_popup").at(0);
  EXPECT_EQ(close["x"], 812);
  EXPECT_EQ(close["y"], 100);
  const auto arrows = v.h.objects("flecha_popup");
  ASSERT_EQ(arrows.size(), 2u);
  EXPECT_EQ(arrows[0]["y"], 250);
  EXPECT_EQ(arrows[0]["angle"], 180);
  EXPECT_EQ(arrows[0]["fields"]["direccion"], -5);
  EXPECT_EQ(arrows[1]["y"], 350);
  EXPECT_EQ(arrows[1]["fields"]["direccion"], 5);
  EXPECT_EQ(v.h.state()["globals"]["scroll"], 0);
}

TEST(CardPopup, DragScrollsFivePixelsAFrameBeyondAThreePixelDeadZone) {
  OpenPopup p;
  p.run("frames 30\ndown 512 300\nframes 5");
  // Holds the y of the press, from which the drag distance is measured.
  EXPECT_EQ(p.h.state()["globals"]["firstPosY"], 300);
  EXPECT_EQ(p.scroll(), 0);
  struct Step { double y; double per_frame; };
  // Distances of exactly 3 do nothing and 4 scrolls. At 420 the distance is 120 and the speed is
  // still 5, so it depends on the direction alone.
  for (const Step& step : {Step{303, 0}, Step{297, 0}, Step{304, 5}, Step{420, 5}, Step{296, -5}, Step{300, 0}}) {
    const double before = p.scroll();
    p.run("move 512 " + std::to_string(step.y) + "\nframes 10");
    // Ten frames at 5 make 50, measured from the value before the step because the scroll adds up
    // over the steps.
    EXPECT_EQ(p.scroll() - before, 10 * step.per_frame) << "finger at y " << step.y;
  }
  // Held outside the panel's image: nothing, though it went down on the panel.
  const double before = p.scroll();
  p.run("move 1000 590\nframes 10");
  EXPECT_EQ(p.scroll(), before);
  p.run("up\nframes 1");
  // The release leaves the old press position in place.
  EXPECT_EQ(p.h.state()["globals"]["firstPosY"], 300);
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Only the canvas's content changes while a still popup scrolls: the screen
// must show the text where `scroll` puts it, as a popup opened at that offset does.
TEST(CardPopup, ADragScrolledTextShowsWhereScrollSays) {
  const std::string dir = ::testing::TempDir();
  OpenPopup dragged;
  dragged.run("frames 30\nscreenshot " + dir + "popup_at_rest.png");
  dragged.run("down 512 300\nframes 2\nmove 512 200\nframes 10\nup\nframes 2\nscreenshot " + dir + "popup_dragged.png");
  const double scroll = dragged.scroll();
  ASSERT_LT(scroll, -20);

  OpenPopup placed;
  placed.run("frames 1");
  placed.h.app().state.scroll = scroll;  // before the text is first drawn
  placed.run("frames 43\nscreenshot " + dir + "popup_placed.png");
  ASSERT_EQ(placed.h.game().frame(), dragged.h.game().frame());
  EXPECT_NE(file_bytes(dir + "popup_dragged.png"), file_bytes(dir + "popup_at_rest.png")) << "the text did not move";
  EXPECT_EQ(file_bytes(dir + "popup_dragged.png"), file_bytes(dir + "popup_placed.png"))
      << "the screen shows the text away from scroll " << scroll;
}

TEST(CardPopup, ArrowsScrollWhileHeldUntilTheTextWouldLeaveTheArea) {
  OpenPopup p;
  p.run("frames 30");
  // Every frame from the press on counts; the release comes before the update.
  p.run("down " + p.at_arrow("scrollup") + "\nframes 10\nup\nframes 1");
  EXPECT_EQ(p.scroll(), -50);
  EXPECT_EQ(p.h.state()["globals"]["firstPosY"], p.arrow("scrollup")["y"]);
  EXPECT_EQ(p.arrow("scrollup")["fields"]["scrolling"], 0);
  p.run("down " + p.at_arrow("scrolldown") + "\nframes 20\nup\nframes 1");
  EXPECT_EQ(p.scroll(), 50);
  // Pressed, slid off and lifted elsewhere: it keeps scrolling until a release over it.
  p.run("down " + p.at_arrow("scrolldown") + "\nframes 1\nmove 1000 590\nframes 1\nup\nframes 8");
  EXPECT_EQ(p.scroll(), 100);
  EXPECT_EQ(p.arrow("scrolldown")["fields"]["scrolling"], 1);
  // It stops with the first line at the bottom of the 400-pixel area.
  p.run("frames 100");
  EXPECT_EQ(p.scroll(), 360);
  p.run("tap " + p.at_arrow("scrolldown"));
  EXPECT_EQ(p.arrow("scrolldown")["fields"]["scrolling"], 0);
  const double stopped = p.scroll();
  p.run("frames 10");
  EXPECT_EQ(p.scroll(), stopped);
  // The other way it stops with the last line at the top.
  Game& g = p.h.game();
  g.drawing().set_font("font_default_detail");
  const double height = g.drawing().text_height_ext(p.h.state()["globals"]["textopopup"].get<std::string>(), 40, 400);
  ASSERT_GT(height, 400);
  p.run("down " + p.at_arrow("scrollup") + "\nframes 400\nup\nframes 1");
  EXPECT_EQ(p.scroll(), 40 - height);
  // So does the drag on the panel.
  p.run("down 512 300\nframes 1\nmove 512 200\nframes 50\nup\nframes 1");
  EXPECT_EQ(p.scroll(), 40 - height);
  p.run("down 512 200\nframes 1\nmove 512 300\nframes 400\nup\nframes 1");
  EXPECT_EQ(p.scroll(), 360);
}

TEST(CardPopup, CloseRemovesPanelAndButtonsInOneFrameAndFreesTheCanvas) {
  OpenPopup p;
  p.run("frames 30\ndown " + p.at_arrow("scrolldown") + "\nframes 3\nup\nframes 1");
  const double scroll = p.scroll();
  const CanvasHandle canvas = p.h.game().objects().find_as<Popup>(p.popup()["id"].get<int>())->surface;
  ASSERT_TRUE(p.h.game().drawing().canvas_exists(canvas));
  const json close = p.object(p.popup()["fields"]["close_button"].get<int>());
  p.run("down " + at(close["x"].get<double>(), close["y"].get<double>()) + "\nframes 1");
  EXPECT_EQ(p.h.objects("close_popup").size(), 1u);
  p.run("up\nframes 1");
  EXPECT_EQ(p.h.objects("popup").size(), 0u);
  EXPECT_EQ(p.h.objects("flecha_popup").size(), 0u);
  EXPECT_EQ(p.h.objects("close_popup").size(), 0u);
  EXPECT_FALSE(p.h.game().drawing().canvas_exists(canvas));
  EXPECT_EQ(p.scroll(), scroll);
  // The next popup starts again from nothing.
  p.run("tap " + at(p.place(1).x, p.place(1).y));
  ASSERT_EQ(p.h.objects("popup").size(), 1u);
  EXPECT_NEAR(p.popup()["xscale"].get<double>(), 0.05, 1e-9);
  EXPECT_EQ(p.scroll(), 0);
}

TEST(CardPopup, ALostCanvasIsMadeAgainAtTheNextUpdate) {
  OpenPopup p;
  p.run("frames 30\nlose-canvases");
  // The field reports whether the canvas still exists, so the loss is visible before any update
  // has run.
  EXPECT_EQ(p.popup()["fields"]["surface"], false);
  p.run("frames 1");
  EXPECT_EQ(p.popup()["fields"]["surface"], true);
  int drawn = 0;
  for (const json& t : part(p.h.state()["texts"])) drawn += t["canvas"].get<bool>();
  // An existing canvas might still be blank; one canvas text shows that the popup has drawn on it
  // again.
  EXPECT_EQ(drawn, 1);
}

TEST(CardPopup, LeavingTheScreenFreesTheCanvas) {
  OpenPopup p;
  const CanvasHandle canvas = p.h.game().objects().find_as<Popup>(p.popup()["id"].get<int>())->surface;
  p.h.game().screens().goto_screen("rm_main");
  p.run("frames 1");
  EXPECT_FALSE(p.h.game().drawing().canvas_exists(canvas));
}

// --- introduction screens -----------------------------------------------------

TEST(SpreadIntroduction, ParchmentAndContinueButtonLeadToTheirSpread) {
  for (const char* lang : {"en", "es"}) {
    AppHarness h(HarnessOptions{.lang = lang});
    ASSERT_TRUE(h.run_until_screen("rm_main"));
    for (const SpreadDef& s : spread_table()) {
      h.game().screens().goto_screen(s.intro_screen);
      ASSERT_EQ(h.run("frames 2"), "");
      const auto parchment = h.objects(s.pergamino_kind());
      ASSERT_EQ(parchment.size(), 1u) << s.name;
      EXPECT_EQ(parchment[0]["fields"]["texto"], h.app().text(s.intro_key()));
      const auto button = h.objects(s.continue_kind());
      ASSERT_EQ(button.size(), 1u) << s.name;
      EXPECT_EQ(button[0]["fields"]["texto"], h.app().text("continue"));
      bool intro_drawn = false, label_drawn = false;
      for (const json& t : part(h.state()["texts"])) {
        if (t["text"] == h.app().text(s.intro_key()) && t["y"] == parchment[0]["y"].get<double>() - 60) {
          intro_drawn = true;
          EXPECT_EQ(t["font"], "font_default_detail");
          EXPECT_EQ(t["halign"], "center");
          EXPECT_EQ(t["valign"], "middle");
        }
        if (t["text"] == h.app().text("continue") && t["y"] == button[0]["y"]) {
          label_drawn = true;
          EXPECT_EQ(t["font"], "font_default_detail");
        }
      }
      EXPECT_TRUE(intro_drawn) << s.name;
      EXPECT_TRUE(label_drawn) << s.name;
      const double x = button[0]["x"], y = button[0]["y"];
      ASSERT_EQ(h.run("down " + at(x, y) + "\nframes 1"), "");
      EXPECT_EQ(h.objects(s.continue_kind())[0]["subimage"], 1);
      ASSERT_EQ(h.run("up\nframes 1"), "");
      EXPECT_EQ(h.game().screens().screen_name(), s.spread_screen) << s.name;
      bool click = false;
      for (const json& snd : part(h.state()["audio"]["playing"])) click = click || snd == "snd_boton";
      EXPECT_TRUE(click) << s.name;
    }
  }
}

}  // namespace
}  // namespace tarot
