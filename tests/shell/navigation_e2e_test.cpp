/*
 * Drives the app through its screens by simulated touches and checks where each touch leads, what
 * it stores and whether the click is heard. A start inside a test replaces the whole app, so state
 * carries over only between steps that follow the same start. The pattern is to act, let frames
 * run and read a new state dump, because a dump is a snapshot and a screen switch takes effect at
 * the end of a frame. Spread screens and their buttons come from the spread table, so a spread
 * added there is covered without a change here.
 */
#include "tests/shell/shell_fixture.h"

#include <string>
#include <utility>
#include <vector>

#include "spreads/spread_table.h"

namespace tarot::testing {
namespace {

class Navigation : public ShellTest {};

// Every screen: the shell's and the readings', then each spread's introduction
// and spread screen, from the spread table.
std::vector<std::string> all_screens() {
  // These eight are listed by hand: a new screen that belongs to no spread has to be added here,
  // or the two tests that walk this list pass over it.
  std::vector<std::string> screens = {"rm_splash",        "rm_main",         "rm_chooseyourquestion",
                                      "rm_tarotreading",  "rm_selectonecard", "rm_cardselected",
                                      "rm_cardoftheday",  "rm_tarotwiki"};
  for (const SpreadDef& s : spread_table()) screens.push_back(s.intro_screen);
  for (const SpreadDef& s : spread_table()) screens.push_back(s.spread_screen);
  return screens;
}

TEST_F(Navigation, MainMenuButtonsLeadToTheirScreensWithAClick) {
  const std::pair<const char*, const char*> cases[] = {{"boton_chooseyourquestion", "rm_chooseyourquestion"},
                                                       {"boton_tarotreading", "rm_tarotreading"},
                                                       {"boton_cardoftheday", "rm_cardoftheday"},
                                                       {"boton_tarotwiki", "rm_tarotwiki"}};
  start_at_main();
  for (const auto& [button, screen] : cases) {
    SCOPED_TRACE(button);
    tap(button);
    EXPECT_EQ(current_screen(), screen);
    EXPECT_TRUE(playing("snd_boton"));
    // Goes back without touching a button, since the next button of the list stands on the main
    // menu and tap() needs exactly one object of that kind on the screen.
    open("rm_main");
  }
}

TEST_F(Navigation, TopicButtonsStoreTheColumnAndTheLabelOfTheLanguage) {
  struct Case {
    const char* button;
    const char* column;
    const char* es;
    const char* en;
  } cases[] = {{"boton_health", "salud", "Salud", "Health"},      {"boton_friendship", "amistad", "Amistad", "Friendship"},
               {"boton_money", "dinero", "Dinero", "Money"},      {"boton_love", "amor", "Amor", "Love"},
               {"boton_family", "familia", "Familia", "Family"},  {"boton_work", "trabajo", "Trabajo", "Work"}};
  for (const char* lang : {"es", "en"}) {
    // A new app for each language: the language is an option of the start, so it cannot be
    // switched on a running harness.
    start_at_main({.lang = lang});
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(lang) + " " + c.button);
      // Each tap below leaves for rm_selectonecard, so the topic menu is opened again before the
      // next button is looked up.
      open("rm_chooseyourquestion");
      const std::string label = std::string(lang) == "es" ? c.es : c.en;
      EXPECT_EQ(one(c.button)["fields"]["texto"], label);
      // Dropping the six characters of "boton_" leaves the caption key: "boton_health" gives
      // "health", the same in both languages.
      EXPECT_EQ(one(c.button)["fields"]["textoprediccion"], std::string(c.button).substr(6));
      tap(c.button);
      EXPECT_EQ(current_screen(), "rm_selectonecard");
      // The column stays Spanish whatever the language: under "en", boton_health stores "salud"
      // here while the label beside it is "Health".
      EXPECT_EQ(globals()["prediccion"], c.column);
      EXPECT_EQ(globals()["predicciontexto"], label);
      EXPECT_TRUE(playing("snd_boton"));
    }
  }
}

TEST_F(Navigation, SpreadButtonsLeadToTheIntroductionsAndSetNothing) {
  std::vector<std::pair<std::string, std::string>> cases;
  for (const SpreadDef& s : spread_table()) cases.emplace_back(s.menu_button_kind(), s.intro_screen);
  start_at_main();
  tap("boton_tarotreading");
  for (const auto& [button, screen] : cases) {
    SCOPED_TRACE(button);
    open("rm_tarotreading");
    // Taken after the screen has opened, so that a difference found below can only come from the
    // tap and the frames it runs.
    const nlohmann::json before = globals();
    tap(button);
    EXPECT_EQ(current_screen(), screen);
    // Compares the whole set of globals, so a variable added later is covered too.
    EXPECT_EQ(globals(), before);
    EXPECT_TRUE(playing("snd_boton"));
  }
}

TEST_F(Navigation, EveryScreenButSplashAndMainHasTheWayBackOverItsBackground) {
  start_at_main();
  for (const std::string& screen : all_screens()) {
    // The main menu is where the way back leads, and the splash goes on to it by itself.
    if (screen == "rm_splash" || screen == "rm_main") continue;
    SCOPED_TRACE(screen);
    open(screen);
    // The background is the first object the screen creates, drawn behind all else.
    const nlohmann::json objects = state()["objects"];
    // An assertion rather than an expectation, because the first two entries are read by index
    // right after it.
    ASSERT_GE(objects.size(), 2u);
    // The controller is made at start-up and outlives the screens, so it stands in the list ahead
    // of whatever the opened screen creates.
    EXPECT_EQ(objects[0]["kind"], "control");
    EXPECT_EQ(objects[1]["kind"], "fondo");
    for (const auto& o : objects) {
      if (o["kind"] != "fondo") {
        // A smaller depth is drawn further in front, so every other object, the controller
        // included, must lie strictly below the background's depth.
        EXPECT_LT(o["depth"], objects[1]["depth"]) << o["kind"];
      }
    }
    frames(1);  // a screen of another layer may settle its own objects first
    tap("boton_menu");
    EXPECT_EQ(current_screen(), "rm_main");
    EXPECT_TRUE(playing("snd_boton"));
  }
}

TEST_F(Navigation, EveryPlacedKindExists) {
  start_at_main();
  // Opening a screen is enough to create its objects; the log gathers over the whole walk and is
  // searched once at the end.
  for (const std::string& screen : all_screens()) open(screen);
  for (const std::string& line : h().log()) EXPECT_EQ(line.find("no kind named"), std::string::npos) << line;
}

TEST_F(Navigation, HomeLeadsToTheMainMenuSilently) {
  start_at_main();
  tap("boton_tarotreading");
  // The test puts the object on the screen itself, then gives it frames to be drawn before it is
  // looked for and tapped.
  h().game().objects().create("Home", 880, 540);
  frames(20);  // the click of the last tap has died away
  // Silence has to be certain before the tap; otherwise the last check could not tell an old click
  // from a new one.
  ASSERT_FALSE(playing("snd_boton"));
  EXPECT_TRUE(drawn("Home"));
  tap("Home");
  EXPECT_EQ(current_screen(), "rm_main");
  EXPECT_FALSE(playing("snd_boton"));
}

TEST_F(Navigation, RestartBuildsTheScreenAfreshSilently) {
  start_at_main();
  open("rm_fivecards");
  frames(20);
  // The screen's name is the same before and after a restart, so the id tells them apart: a button
  // created anew carries another one.
  const int menu_id = one("boton_menu")["id"];
  EXPECT_TRUE(drawn("RESET"));
  tap("boton_restart");
  EXPECT_EQ(current_screen(), "rm_fivecards");
  EXPECT_NE(one("boton_menu")["id"], menu_id);
  EXPECT_FALSE(playing("snd_boton"));
}

TEST_F(Navigation, CloseButtonEndsTheAppThenClicks) {
  start_at_main();
  tap("boton_cerrar");
  EXPECT_TRUE(ended());
  EXPECT_TRUE(playing("snd_boton"));
}

TEST_F(Navigation, PressThenLiftOutsideKeepsTheButtonDownAndDoesNothing) {
  start_at_main();
  // Keeps the button's position from before the press; the second half of the test moves the
  // pointer back to it.
  const nlohmann::json b = one("boton_tarotreading");
  down_on("boton_tarotreading");
  run("frames 1\nmove 100 560\nup\nframes 1");
  EXPECT_EQ(current_screen(), "rm_main");
  // Lifting the finger elsewhere neither runs the action nor restores the picture, so the pressed
  // subimage 1 stays.
  EXPECT_EQ(one("boton_tarotreading")["subimage"], 1);
  // A touch that went down elsewhere and is lifted over the button does its action.
  run("down 500 580\nframes 1\nmove " + at(b) + "\nup\nframes 1");
  EXPECT_EQ(current_screen(), "rm_tarotreading");
}

TEST_F(Navigation, TopicHeadingShowsSpanishOnlyForEs) {
  // The first pair is spelled out because the bare braces after it take their type from it.
  for (const auto& [lang, sub] : {std::pair{"es", 0}, {"en", 1}, {"fr", 1}, {"", 1}}) {
    start_at_main({.lang = lang});
    open("rm_chooseyourquestion");
    EXPECT_EQ(one("texto_chooseonetopic")["subimage"], sub) << lang;
    frames(3);
    // Looked at again after some frames, so that a later step of the object cannot quietly change
    // the choice made on creation.
    EXPECT_EQ(one("texto_chooseonetopic")["subimage"], sub) << lang;
  }
}

TEST_F(Navigation, LogoSpinsOnPressAndKeepsItsAngle) {
  start_at_main();
  // The press on LogoDentro toggles its giro, and LogoFuera is what turns, one degree a frame. The
  // frame of the press and the 359 after it make 360.
  down_on("LogoDentro");
  frames(1);
  EXPECT_EQ(one("LogoDentro")["fields"]["giro"], 1);
  run("up\nframes 359");
  EXPECT_DOUBLE_EQ(one("LogoFuera")["angle"], 360);  // one full turn counter-clockwise
  down_on("LogoDentro");
  frames(1);
  run("up\nframes 30");
  // The second press switches the turning off before that frame adds a degree, so the angle stays
  // at 360 through the 30 frames that follow.
  EXPECT_EQ(one("LogoDentro")["fields"]["giro"], 0);
  EXPECT_DOUBLE_EQ(one("LogoFuera")["angle"], 360);
  run("tap " + at(one("LogoDentro")) + "\nframes 8");
  // The tap runs two frames and eight more follow, hence ten degrees on top of 360. The angle goes
  // on from where it stopped and is not wrapped back to 0.
  EXPECT_DOUBLE_EQ(one("LogoFuera")["angle"], 370);
  EXPECT_FALSE(playing("snd_boton"));
}

TEST_F(Navigation, MenuLabelsAreDrawnInTheMenuFontAndColour) {
  for (const char* lang : {"es", "en"}) {
    start_at_main({.lang = lang});
    // Texts are listed as drawn in the last frame, so one has to run on the menu before the dump
    // is read.
    frames(1);
    for (const char* button : {"boton_chooseyourquestion", "boton_tarotreading", "boton_cardoftheday", "boton_tarotwiki"}) {
      const std::string label = one(button)["fields"]["texto"];
      int found = 0;
      const nlohmann::json st = state();
      for (const auto& t : st["texts"]) {
        if (t["text"] != label) continue;
        ++found;
        // boton_tarotwiki sets no font: it draws in the one the three before it set.
        EXPECT_EQ(t["font"], "font_default") << lang << " " << button;
        EXPECT_EQ(t["color"], 0x404040);
        EXPECT_EQ(t["halign"], "center");
        EXPECT_EQ(t["valign"], "middle");
      }
      // Without this count a caption that is not drawn at all would pass, as the checks in the
      // loop would simply not run.
      EXPECT_EQ(found, 1) << lang << " " << button;
    }
  }
}

// Captions are written to fit where they are drawn, in both languages: a label
// between the end ornaments of the wide button, an introduction on its parchment
// with room left for the continue button, the heading across the screen.
TEST_F(Navigation, CaptionsFitWhereTheyAreDrawn) {
  std::vector<std::string> wide_labels = {"chooseyourquestion", "tarotreading", "cardoftheday", "tarotwiki", "health",
                                          "friendship", "money", "love", "family", "work", "continue"};
  for (const SpreadDef& s : spread_table()) wide_labels.push_back(s.word);
  for (const char* lang : {"es", "en"}) {
    SCOPED_TRACE(lang);
    // The splash need not be waited out: texts are measured straight from the registry, the
    // drawing and the captions, with no screen involved.
    start({.lang = lang});
    const Registry& registry = h().game().registry();
    Drawing& d = h().game().drawing();
    const App& app = h().app();
    // The 80 taken off the sprite's width is the room for the ornaments at both ends.
    const double between_ornaments = registry.sprite("spr_boton_ancho")->width() - 80;
    for (const char* font : {"font_default", "font_default_detail"}) {
      // Widths and heights are measured in the font set last, so the font has to be set before
      // each group of measurements.
      d.set_font(font);
      for (const std::string& key : wide_labels) EXPECT_LE(d.text_width(app.text(key)), between_ornaments) << key;
    }
    d.set_font("font_default");
    EXPECT_LE(d.text_width(app.text("yourprofile")), registry.sprite("spr_boton_yourprofile")->width() - 80);
    d.set_font("font_default_detail");
    for (const SpreadDef& s : spread_table()) {
      EXPECT_LE(d.text_height_ext(app.text(s.intro_key()), 40, 450), 360) << s.word;
    }
    d.set_font("font_default_grande");
    EXPECT_LE(d.text_width(app.text("selectonecard")), 900);
  }
}

}  // namespace
}  // namespace tarot::testing
