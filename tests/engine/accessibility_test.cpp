// The snapshot a screen reader is given and the keyboard's focus, on the whole
// app: what each kind of screen offers, when the version changes, and that a
// press from the keyboard or the page is a finger's press.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/accessibility.h"
#include "tests/support/app_harness.h"

namespace tarot {
namespace {

using testing::AppHarness;

const AccessNode* node_of_kind(const AccessSnapshot& s, std::string_view kind) {
  for (const AccessNode& n : s.nodes) {
    if (n.kind == kind) return &n;
  }
  return nullptr;
}

std::vector<std::string> kinds_of(const AccessSnapshot& s, AccessRole role) {
  std::vector<std::string> out;
  for (const AccessNode& n : s.nodes) {
    if (n.role == role) out.push_back(n.kind);
  }
  return out;
}

class AccessTest : public ::testing::Test {
 protected:
  AppHarness app;
  Accessibility& access() { return app.game().accessibility(); }
  const AccessSnapshot& snap() { return access().snapshot(); }

  // The script, then one frame more: a screen entered shows what it offers once it is drawn.
  void go(const std::string& script, const std::string& room) {
    ASSERT_EQ(app.run(script + "\nframes 1"), "");
    ASSERT_EQ(app.game().screens().screen_name(), room);
  }
  // Every button offered has a name and lies where the object is drawn.
  void expect_every_button_named() {
    for (const AccessNode& n : snap().nodes) {
      if (n.role != AccessRole::button) continue;
      EXPECT_FALSE(n.caption.empty()) << snap().screen << " " << n.kind;
      const Object* o = app.game().objects().find(n.id);
      ASSERT_NE(o, nullptr) << n.kind;
      EXPECT_TRUE(app.game().objects().point_on(*o, n.x + n.w / 2, n.y + n.h / 2)) << n.kind;
    }
    EXPECT_FALSE(snap().title.empty()) << snap().screen;
  }
  ObjectId id_of(std::string_view kind) {
    const Object* o = app.game().objects().first(kind);
    return o ? o->id() : kNoObject;
  }
};

TEST_F(AccessTest, TheMainMenuOffersEveryButtonInReadingOrderWithItsCaptionOrLabel) {
  go("frames 65", "rm_main");
  expect_every_button_named();
  EXPECT_EQ(snap().title, "Main menu");
  // Rows from the top: sound and close; then the menu column, the logo beside it; the store links last.
  EXPECT_EQ(kinds_of(snap(), AccessRole::button),
            (std::vector<std::string>{"sound", "boton_cerrar", "boton_chooseyourquestion", "LogoDentro",
                                      "boton_tarotreading", "boton_cardoftheday", "boton_tarotwiki",
                                      "boton_yourprofile", "boton_rate"}));
  EXPECT_EQ(node_of_kind(snap(), "boton_cardoftheday")->caption, "Card of the day");
  EXPECT_EQ(node_of_kind(snap(), "boton_cerrar")->caption, "Close the app");
  EXPECT_EQ(node_of_kind(snap(), "sound")->caption, "Sound on");
  EXPECT_EQ(node_of_kind(snap(), "boton_rate")->caption, "Rate the app in the store");
}

TEST_F(AccessTest, TheVersionChangesWithWhatItHoldsAndNotWithPlacesAlone) {
  go("frames 65", "rm_main");
  const std::uint64_t v = snap().version, places = snap().places;
  // The store links pulse: their places change on every frame, nothing else does.
  ASSERT_EQ(app.run("frames 3"), "");
  EXPECT_EQ(snap().version, v);
  EXPECT_GT(snap().places, places);

  // A caption that changes: the sound switch muted.
  const AccessNode* sound = node_of_kind(snap(), "sound");
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(app.run("tap " + std::to_string(sound->x + sound->w / 2) + " " + std::to_string(sound->y + sound->h / 2)),
            "");
  EXPECT_GT(snap().version, v);
  EXPECT_EQ(node_of_kind(snap(), "sound")->caption, "Sound off");

  // Another screen.
  const std::uint64_t muted = snap().version;
  go("tap 716 324", "rm_cardoftheday");
  EXPECT_GT(snap().version, muted);
  // At rest, nothing moves: neither number changes.
  ASSERT_EQ(app.run("frames 40"), "");
  const AccessSnapshot rest = snap();
  ASSERT_EQ(app.run("frames 2"), "");
  EXPECT_EQ(snap().version, rest.version);
  EXPECT_EQ(snap().places, rest.places);
}

TEST_F(AccessTest, AReadingOffersItsCardNameAsHeadingAndItsWholeTextAsTheCatalogueHasIt) {
  go("frames 65\ntap 716 140", "rm_chooseyourquestion");
  expect_every_button_named();
  EXPECT_EQ(snap().title, "Choose one topic");
  EXPECT_EQ(node_of_kind(snap(), "boton_love")->caption, "Love");
  go("tap 688 230", "rm_selectonecard");
  ASSERT_TRUE(app.run_until_screen("rm_selectonecard"));
  ASSERT_EQ(app.run("frames 400"), "");  // the pile and the deal
  expect_every_button_named();
  const AccessNode* back = node_of_kind(snap(), "card_back");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->caption.rfind("Face-down card ", 0), 0u);
  // Picked through the snapshot, as a screen reader would.
  ASSERT_TRUE(access().activate(back->id));
  ASSERT_EQ(app.run("frames 200"), "");
  ASSERT_NE(node_of_kind(snap(), "carta_selectonecard"), nullptr);
  const AccessNode turned = *node_of_kind(snap(), "carta_selectonecard");
  ASSERT_TRUE(access().activate(node_of_kind(snap(), "boton_continuar")->id));
  ASSERT_EQ(app.run("frames 3"), "");
  ASSERT_EQ(app.game().screens().screen_name(), "rm_cardselected");

  const auto panel = app.objects("texto_cartaseleccionada").at(0)["fields"];
  const AccessNode* text = node_of_kind(snap(), "texto_cartaseleccionada");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->role, AccessRole::heading);
  EXPECT_EQ(text->texts,
            (std::vector<std::string>{panel["nombre_carta"].get<std::string>(), panel["texto_carta"].get<std::string>()}));
  EXPECT_EQ(turned.texts.at(0), panel["nombre_carta"].get<std::string>());
  EXPECT_EQ(snap().title, panel["nombre_carta"].get<std::string>());
  expect_every_button_named();
  EXPECT_EQ(node_of_kind(snap(), "flecha_cardoftheday_up")->caption, "Scroll down");
  EXPECT_EQ(node_of_kind(snap(), "flecha_cardselected")->caption, "Scroll up");
  EXPECT_EQ(node_of_kind(snap(), "boton_menu")->caption, "Back to the main menu");
}

TEST_F(AccessTest, TheBrowserNamesAllItsCardsAndTheKeyboardReachesThoseOnTheScreen) {
  go("frames 65\ntap 716 416", "rm_tarotwiki");
  expect_every_button_named();
  EXPECT_EQ(snap().title, "The 78 cards");
  std::vector<AccessNode> cards;
  for (const AccessNode& n : snap().nodes) {
    if (n.kind == "cartas_small") cards.push_back(n);
  }
  ASSERT_EQ(cards.size(), 78u);
  EXPECT_EQ(cards.front().caption, "The Fool");
  EXPECT_FALSE(cards.back().on_screen);
  // Tab never lands off the screen.
  for (int i = 0; i < 40; ++i) {
    access().key_down(AccessKey::tab);
    const auto it = std::find_if(snap().nodes.begin(), snap().nodes.end(),
                                 [&](const AccessNode& n) { return n.id == access().focus(); });
    ASSERT_NE(it, snap().nodes.end());
    EXPECT_TRUE(it->on_screen);
  }
  // An off-screen card, pressed through the snapshot, opens as a tap would.
  ASSERT_TRUE(access().activate(cards.back().id));
  ASSERT_EQ(app.run("frames 2"), "");
  EXPECT_EQ(app.game().screens().screen_name(), "rm_cardselected");
  EXPECT_EQ(app.state()["globals"]["cartaelegida"], 78);
}

TEST_F(AccessTest, SpreadCardsAreNamedByPositionThenByCardAndThePopupCoversWhatLiesUnderIt) {
  go("frames 65\ntap 716 232\ntap 336 450", "rm_thecelticcross_explain");
  expect_every_button_named();
  EXPECT_EQ(snap().title, "The Celtic cross");
  ASSERT_NE(node_of_kind(snap(), "thecelticcross_pergamino"), nullptr);
  go("tap 512 478", "rm_thecelticcross");
  ASSERT_EQ(app.run("frames 510"), "");  // every back faded in
  expect_every_button_named();
  const nlohmann::json control = app.objects("control_thecelticcross").at(0)["fields"];
  const ObjectId card1 = control["carta1"], card2 = control["carta2"];
  const auto node = [&](ObjectId id) {
    const auto it = std::find_if(snap().nodes.begin(), snap().nodes.end(), [&](const AccessNode& n) { return n.id == id; });
    return it == snap().nodes.end() ? nullptr : &*it;
  };
  ASSERT_NE(node(card1), nullptr);
  EXPECT_EQ(node(card1)->caption, control["tiempo_carta1"].get<std::string>());
  EXPECT_EQ(node(card2)->caption, control["tiempo_carta2"].get<std::string>());

  // Card 1 lies under the crossing card 2 at its middle: pressed through the
  // snapshot it is card 1 that turns.
  const std::uint64_t before = snap().version;
  ASSERT_TRUE(access().activate(card1));
  ASSERT_EQ(app.run("frames 100"), "");
  EXPECT_TRUE(app.game().objects().find(card1)->is("thecelticcross_cartas"));
  EXPECT_TRUE(app.game().objects().find(card2)->is("thecelticcross_cardback"));
  EXPECT_GT(snap().version, before);
  EXPECT_EQ(node(card1)->detail, control["tiempo_carta1"].get<std::string>());
  EXPECT_FALSE(node(card1)->caption.empty());
  EXPECT_NE(node(card1)->caption, node(card1)->detail);

  // The popup: its text read whole, its buttons named, the cards under it gone.
  const std::uint64_t turned = snap().version;
  ASSERT_TRUE(access().activate(card1));
  ASSERT_EQ(app.run("frames 40"), "");
  ASSERT_EQ(app.game().objects().count("popup"), 1);
  EXPECT_GT(snap().version, turned);
  const AccessNode* text = node_of_kind(snap(), "popup");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->texts, std::vector<std::string>{app.state()["globals"]["textopopup"].get<std::string>()});
  EXPECT_EQ(node_of_kind(snap(), "close_popup")->caption, "Close the card");
  expect_every_button_named();
  const ObjectId under = app.objects("control_thecelticcross").at(0)["fields"]["carta3"];  // at (416, 300)
  EXPECT_EQ(node(under), nullptr);

  const std::uint64_t open = snap().version;
  ASSERT_TRUE(access().activate(node_of_kind(snap(), "close_popup")->id));
  ASSERT_EQ(app.run("frames 2"), "");
  EXPECT_EQ(app.game().objects().count("popup"), 0);
  EXPECT_GT(snap().version, open);
  EXPECT_NE(node(under), nullptr);
}

TEST_F(AccessTest, TabWalksTheButtonsAndEnterPressesTheFocusedOneAsATap) {
  go("frames 65", "rm_main");
  std::vector<ObjectId> buttons;
  for (const AccessNode& n : snap().nodes) {
    if (n.role == AccessRole::button) buttons.push_back(n.id);
  }
  access().key_down(AccessKey::shift_tab);
  EXPECT_EQ(access().focus(), buttons.back());
  access().key_down(AccessKey::tab);
  EXPECT_EQ(access().focus(), buttons.front());  // round again
  for (std::size_t i = 1; i < buttons.size(); ++i) {
    access().key_down(AccessKey::tab);
    EXPECT_EQ(access().focus(), buttons[i]);
  }
  EXPECT_FALSE(access().set_focus(id_of("fondo")));
  EXPECT_EQ(access().focus(), kNoObject);
  // A touch of the finger hides the ring; the keyboard's next Tab brings it back.
  access().key_down(AccessKey::tab);
  ASSERT_EQ(app.run("tap 500 580"), "");
  EXPECT_EQ(access().focus(), kNoObject);

  // The script's key command: Tab three times is the first menu button.
  go("key tab\nkey tab\nkey tab", "rm_main");
  EXPECT_EQ(access().focus(), id_of("boton_chooseyourquestion"));
  // Enter holds the touch on it for a frame, as a tap does: pressed first, then released.
  access().key_down(AccessKey::enter);
  ASSERT_EQ(app.run("frames 1"), "");
  EXPECT_EQ(app.objects("boton_chooseyourquestion").at(0)["subimage"], 1);
  access().key_up(AccessKey::enter);
  ASSERT_EQ(app.run("frames 1"), "");
  EXPECT_EQ(app.game().screens().screen_name(), "rm_chooseyourquestion");
  EXPECT_EQ(access().focus(), kNoObject);  // a new screen starts unfocused
  EXPECT_EQ(app.state()["audio"]["playing"].back(), "snd_boton");

  // Escape is the back key: on the main menu it ends the app.
  go("frames 1\nkey tab\nkey enter", "rm_main");
  ASSERT_EQ(app.run("key escape\nframes 1"), "");
  EXPECT_TRUE(app.game().screens().ended());
  EXPECT_NE(app.run("key f5"), "");
}

TEST_F(AccessTest, TheStateDumpIsWhatItWasAndThePageGetsTheSnapshotAsJson) {
  go("frames 65", "rm_main");
  const nlohmann::json state = app.state();
  ASSERT_FALSE(state["texts"].empty());
  for (const auto& t : state["texts"]) EXPECT_EQ(t.size(), 9u) << t.dump();
  EXPECT_FALSE(state.contains("accessibility"));
  const nlohmann::json page = nlohmann::json::parse(access().snapshot_json());
  EXPECT_EQ(page["screen"], "rm_main");
  EXPECT_EQ(page["nodes"].size(), snap().nodes.size());
  EXPECT_EQ(page["nodes"][0]["role"], "button");
}

}  // namespace
}  // namespace tarot

namespace tarot {
namespace {

TEST(AccessSpanish, TheLabelsAreInTheAppsLanguage) {
  testing::AppHarness app(testing::HarnessOptions{"es"});
  ASSERT_EQ(app.run("frames 66"), "");
  const AccessSnapshot& s = app.game().accessibility().snapshot();
  EXPECT_EQ(s.title, "Menú principal");
  const AccessNode* sound = node_of_kind(s, "sound");
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->caption, "Sonido activado");
  EXPECT_EQ(node_of_kind(s, "boton_cardoftheday")->caption, "Carta del día");
}

}  // namespace
}  // namespace tarot
