/*
 * Follows the app from its start to the main menu: the language chosen, the first values of its
 * variables, the card of the day, the length of the splash and the back key. Checks made right
 * after the start see the app before its first frame, while those on the menu need the 60 frames
 * of the splash. Further tests show that returning to the menu keeps what was set, and that the
 * built assets match the list the app asks for.
 */
#include "tests/shell/known_days.h"
#include "tests/shell/shell_fixture.h"

#include <fstream>
#include <set>

#include "engine/assets.h"

namespace tarot::testing {
namespace {

class StartUp : public ShellTest {};

TEST_F(StartUp, LanguageIsSpanishOnlyForEs) {
  // The device language is the locale's primary subtag, lower-cased.
  const std::pair<const char*, const char*> cases[] = {{"es", "es"}, {"en", "en"}, {"fr", "en"},          {"", "en"},
                                                       {"pt", "en"}, {"ES", "es"}, {"es_MX.UTF-8", "es"}};
  for (const auto& [device, idioma] : cases) {
    SCOPED_TRACE(device);
    // The language is settled at start-up, so each device language needs an app of its own.
    start_at_main({.lang = device});
    EXPECT_EQ(globals()["idioma"], idioma);
    frames(1);
    // Every caption of the main menu comes from the section of that language.
    EXPECT_TRUE(drawn(std::string(idioma) == "es" ? "Lectura por temas" : "Reading by topic"));
    EXPECT_TRUE(drawn(std::string(idioma) == "es" ? "Tu perfil" : "Your profile"));
  }
}

TEST_F(StartUp, EveryAppWideVariableHasItsStartValueBeforeTheFirstFrame) {
  start({.date = "2025-01-01"});
  const nlohmann::json g = globals();
  EXPECT_EQ(g["idioma"], "en");
  EXPECT_EQ(g["color"], 0x404040);
  EXPECT_EQ(g["colorLetraFondo"], 0xFFFFFF);
  EXPECT_EQ(g["volumen"], 1);
  // Ties the variable to the date given above: 1 January 2025 works out as 3 x 2 x 1 = 6.
  EXPECT_EQ(g["dia"], 6);
  EXPECT_EQ(g["cartaelegida"], 0);
  EXPECT_EQ(g["prediccion"], "");
  EXPECT_EQ(g["predicciontexto"], "");
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(g["fivecard" + std::to_string(k)], 0) << k;
  EXPECT_TRUE(g["textopopup"].is_string());
  EXPECT_EQ(g["scroll"], 0);
  EXPECT_EQ(g["firstPosY"], 0);
  EXPECT_EQ(g["contrarestararriba"], 0);
  EXPECT_EQ(g["contrarestarabajo"], 0);
  EXPECT_TRUE(g["direccionscroll"].is_null());
  EXPECT_EQ(g["publicidad"], 0);
  // The 15 variables checked by name and the ten fivecard ones make 25. A new variable fails here
  // until it is given a check of its own and the count is raised.
  EXPECT_EQ(g.size(), 25u) << g.dump();

  const nlohmann::json s = state();
  EXPECT_EQ(s["room"], "rm_splash");
  EXPECT_EQ(s["audio"]["gain"], 1);
  // Compares the whole list, so the music must be the only sound playing.
  EXPECT_EQ(s["audio"]["playing"], nlohmann::json::array({"snd_principal"}));
  EXPECT_EQ(h().objects("control").size(), 1u);
  // The catalogue is built at once, in both languages.
  const TableStore& store = h().app().store;
  // The two tables of a language hold 22 + 56 = 78 cards.
  EXPECT_EQ(store.db_table_size("arcanosMayores_es"), 22u);
  EXPECT_EQ(store.db_table_size("arcanosMenores_es"), 56u);
  EXPECT_EQ(store.db_table_size("arcanosMayores_en"), 22u);
  EXPECT_EQ(store.db_table_size("arcanosMenores_en"), 56u);
}

TEST_F(StartUp, CardOfTheDayFollowsTheDate) {
  for (const KnownDay& d : kKnownDays) {
    // The key is worked out during the start, so it can be read without running a frame.
    start({.date = d.date});
    EXPECT_EQ(globals()["dia"], d.key) << d.date;
  }
}

TEST_F(StartUp, MainMenuOpensAtFrameSixtyAndNotBefore) {
  start();
  frames(59);
  EXPECT_EQ(current_screen(), "rm_splash");
  EXPECT_EQ(h().objects("boton_cerrar").size(), 0u);
  frames(1);
  // The start itself uses up no frame: 59 and 1 are all that the counter holds.
  EXPECT_EQ(state()["frame"], 60);
  EXPECT_EQ(current_screen(), "rm_main");
  // The controller outlives the splash screen.
  EXPECT_EQ(h().objects("control").size(), 1u);
}

TEST_F(StartUp, BackKeyEndsTheAppOnlyWhereTheCloseButtonStands) {
  start();
  frames(10);
  run("back\nframes 1");
  EXPECT_FALSE(ended());
  // The 10 frames, the one after the back key and these 49 add up to the 60 of the splash, so the
  // ignored key has not delayed the menu.
  frames(49);
  ASSERT_EQ(current_screen(), "rm_main");
  tap("boton_chooseyourquestion");
  ASSERT_EQ(current_screen(), "rm_chooseyourquestion");
  run("back\nframes 5");
  EXPECT_FALSE(ended());
  EXPECT_EQ(current_screen(), "rm_chooseyourquestion");  // it never goes back a screen
  tap("boton_menu");
  ASSERT_EQ(current_screen(), "rm_main");
  run("back\nframes 1");
  EXPECT_TRUE(ended());
}

TEST_F(StartUp, ComingBackToTheMainMenuDoesNotStartUpAgain) {
  start_at_main({.lang = "es", .date = "2024-12-31"});
  // This tap and the topic chosen below move variables off their start values; a second start-up
  // would show as volumen 1 and an empty prediccion.
  tap("sound");
  ASSERT_EQ(globals()["volumen"], 0);
  tap("boton_chooseyourquestion");
  tap("boton_love");
  open("rm_main");
  const nlohmann::json g = globals();
  EXPECT_EQ(g["volumen"], 0);
  EXPECT_EQ(g["idioma"], "es");
  EXPECT_EQ(g["dia"], 57);
  EXPECT_EQ(g["prediccion"], "amor");
  EXPECT_EQ(state()["audio"]["gain"], 0);
  // A single controller shows that the return to the menu has not created another.
  EXPECT_EQ(h().objects("control").size(), 1u);
}

// The app refuses a manifest without what it draws and plays; that list and the
// assets the build makes must not drift apart.
TEST(AppAssets, TheBuildMakesEveryAssetTheAppNeedsAndNoOther) {
  std::ifstream in(std::string(TAROT_TEST_ASSETS) + "/manifest.json");
  const nlohmann::json manifest = nlohmann::json::parse(in);
  const std::pair<const char*, const std::vector<std::string>*> sections[] = {
      {"sprites", &app_assets().sprites}, {"fonts", &app_assets().fonts}, {"sounds", &app_assets().sounds}};
  // Compared as sets, so order does not matter, and a name found on one side only fails whichever
  // side it is.
  for (const auto& [section, needed] : sections) {
    std::set<std::string> made;
    for (const auto& [name, entry] : manifest[section].items()) made.insert(name);
    EXPECT_EQ(made, std::set<std::string>(needed->begin(), needed->end())) << section;
  }
}

}  // namespace
}  // namespace tarot::testing
