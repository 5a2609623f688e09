/*
 * Checks the sound switch, the advertising calls and the two store links of the main menu against
 * the state dump and the log. Ads and opened pages are read as running records: the dump keeps the
 * requests made so far, so the tests compare totals rather than single events. Some tests change
 * the app's state or settings directly between frames, to show that the objects read them afresh
 * instead of keeping a copy. The pulse test instead records a long run of frames first and judges
 * the sizes afterwards.
 */
#include <cmath>
#include <vector>

#include "tests/shell/shell_fixture.h"

namespace tarot::testing {
namespace {

class SoundAndAds : public ShellTest {};

TEST_F(SoundAndAds, SwitchMutesEverySoundWithoutStoppingTheMusic) {
  start_at_main();
  tap("sound");
  EXPECT_EQ(globals()["volumen"], 0);
  EXPECT_EQ(state()["audio"]["gain"], 0);
  // The music goes on playing at gain 0, so switching the sound back on has nothing to start
  // again.
  EXPECT_TRUE(playing("snd_principal"));
  EXPECT_EQ(one("sound")["subimage"], 1);
  EXPECT_FALSE(playing("snd_boton"));  // the switch itself makes no click
  tap("sound");
  EXPECT_EQ(globals()["volumen"], 1);
  EXPECT_EQ(state()["audio"]["gain"], 1);
  EXPECT_EQ(one("sound")["subimage"], 0);
  EXPECT_TRUE(playing("snd_principal"));
}

TEST_F(SoundAndAds, SwitchPictureFollowsTheVolumeWhateverChangedIt) {
  start_at_main();
  down_on("sound");
  frames(1);
  EXPECT_EQ(one("sound")["subimage"], 0);  // no press handler
  // This release over the switch does toggle the volume, which is why the value is set outright on
  // the next line.
  run("up\nframes 1");
  h().app().state.volumen = 1;
  frames(1);
  EXPECT_EQ(one("sound")["subimage"], 0);
  // Written past the switch, so the picture can only change if it is derived from the volume while
  // frames run.
  h().app().state.volumen = 0;
  frames(1);
  EXPECT_EQ(one("sound")["subimage"], 1);
}

TEST_F(SoundAndAds, SplashSetsUpTheAdsThenAsksForTheBanner) {
  start();
  // No frame has run yet: both requests are already made when the start returns.
  const nlohmann::json ads = state()["ads"];
  const Settings& s = h().app().settings;
  EXPECT_EQ(ads["setup"], nlohmann::json::array({s.ad_app_key}));
  EXPECT_EQ(ads["banner"], nlohmann::json::array({s.banner_placement}));
  EXPECT_EQ(ads["fullscreen"], 0);
  const auto& log = h().log();
  // Gives the index of the first log line that holds the text, or -1 when there is none.
  auto line = [&](std::string_view text) {
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (log[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  };
  // Needed before the comparison below, which a missing set-up line, at -1, would also satisfy.
  EXPECT_GE(line("ads: set-up of the ad network"), 0);
  EXPECT_LT(line("set-up"), line("banner"));
  // The key is handed to the ad network but must not turn up in the log.
  for (const std::string& l : log) EXPECT_EQ(l.find(s.ad_app_key), std::string::npos) << l;
  // Long enough to leave the splash at frame 60 and stay on the main menu, which must not ask for
  // a second banner.
  frames(200);
  EXPECT_EQ(state()["ads"]["banner"].size(), 1u);
}

TEST_F(SoundAndAds, EveryThirdEntryIntoTheMainMenuShowsAFullScreenAd) {
  start_at_main();
  // Entry 1 came from the splash; entries 2 to 6 come back from the topic menu,
  // and a restart of the main menu counts as entry 7.
  const int expected_ads[] = {0, 0, 1, 1, 1, 2, 2};
  EXPECT_EQ(globals()["publicidad"], 1);
  EXPECT_EQ(state()["ads"]["fullscreen"], expected_ads[0]);
  for (int entry = 2; entry <= 6; ++entry) {
    tap("boton_chooseyourquestion");
    tap("boton_menu");
    ASSERT_EQ(current_screen(), "rm_main");
    EXPECT_EQ(globals()["publicidad"], entry);
    // The total of ads so far, read at entry - 1: entry 3 raises it to 1, entries 4 and 5 leave it
    // there, entry 6 makes it 2.
    EXPECT_EQ(state()["ads"]["fullscreen"], expected_ads[entry - 1]) << entry;
  }
  h().game().screens().restart_screen();
  frames(1);
  EXPECT_EQ(globals()["publicidad"], 7);
  EXPECT_EQ(state()["ads"]["fullscreen"], expected_ads[6]);

  std::vector<std::string> spanish;
  for (const std::string& l : h().log()) {
    // The app writes this line in Spanish even though this run uses the default language, which is
    // English.
    if (l.starts_with("Entrando en el anuncio a pantalla completa")) spanish.push_back(l);
  }
  EXPECT_EQ(spanish, (std::vector<std::string>{"Entrando en el anuncio a pantalla completa, publicidad = 3",
                                               "Entrando en el anuncio a pantalla completa, publicidad = 6"}));
}

TEST_F(SoundAndAds, OpeningAStorePageIsNoEntry) {
  start_at_main();
  tap("boton_rate");
  tap("boton_yourprofile");
  EXPECT_EQ(current_screen(), "rm_main");
  // The count goes up when the main menu is built, and opening a page leaves the current screen
  // standing.
  EXPECT_EQ(globals()["publicidad"], 1);
}

TEST_F(SoundAndAds, StoreLinksOpenTheirPagesWithoutAClick) {
  start_at_main();
  const Settings& s = h().app().settings;
  tap("boton_yourprofile");
  EXPECT_EQ(state()["opened_urls"], nlohmann::json::array({s.companion_store_url}));
  tap("boton_rate");
  // The list keeps both addresses in the order of the taps.
  EXPECT_EQ(state()["opened_urls"], nlohmann::json::array({s.companion_store_url, s.own_store_url}));
  EXPECT_FALSE(playing("snd_boton"));
  EXPECT_EQ(one("boton_rate")["subimage"], 0);
}

TEST_F(SoundAndAds, StoreLinkLiftedOutsideOpensNothing) {
  start_at_main();
  down_on("boton_rate");
  run("frames 1\nmove 512 20\nup\nframes 1");
  // The pressed picture stays when the finger is lifted elsewhere; after a release on the button
  // it is back at 0, as the test before this one shows.
  EXPECT_EQ(one("boton_rate")["subimage"], 1);
  EXPECT_TRUE(state()["opened_urls"].empty());
}

TEST_F(SoundAndAds, StoreAddressOffTheStoreIsRefused) {
  start_at_main();
  // Changed after start-up, so the address has to be checked at the tap and not only when the
  // settings are loaded.
  h().app().settings.own_store_url = "https://elsewhere.example.org/store/apps/details?id=com.example.tarot";
  tap("boton_rate");
  EXPECT_TRUE(state()["opened_urls"].empty());
  bool logged = false;
  for (const std::string& l : h().log()) logged |= l.starts_with("store link: refused");
  EXPECT_TRUE(logged);
}

// The sizes drawn in the first frames of the main menu, and where they turn.
TEST_F(SoundAndAds, StoreLinksPulseBetweenTheirTurningPoints) {
  // Frames are counted from 1 and the size moves 0.02 a frame. For boton_yourprofile, 0.92 at
  // frame 1 reaches 1.16 at frame 13, falls eleven steps to 0.94 at frame 24, and so repeats every
  // 22 frames.
  struct Case {
    const char* kind;
    double high, low;
    int first_high, first_low, cycle;
  } cases[] = {{"boton_yourprofile", 1.16, 0.94, 13, 24, 22}, {"boton_rate", 1.12, 0.88, 11, 23, 24}};
  start_at_main();
  // The size before the first step: one step of 0.02 then gives the 0.92 expected at frame 1.
  ASSERT_NEAR(one("boton_rate")["fields"]["size"].get<double>(), 0.9, 1e-12);
  std::vector<double> profile, rate;
  for (int f = 1; f <= 80; ++f) {
    frames(1);
    profile.push_back(one("boton_yourprofile")["xscale"]);
    rate.push_back(one("boton_rate")["xscale"]);
    EXPECT_EQ(one("boton_rate")["xscale"], one("boton_rate")["yscale"]);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Compared as a std::string, since == on two char pointers would compare addresses.
    const std::vector<double>& sizes = std::string(c.kind) == "boton_rate" ? rate : profile;
    EXPECT_NEAR(sizes[0], 0.92, 1e-9);
    EXPECT_NEAR(sizes[1], 0.94, 1e-9);
    EXPECT_NEAR(sizes[2], 0.96, 1e-9);
    for (int f = 1; f <= 80; ++f) {
      const double size = sizes[static_cast<std::size_t>(f - 1)];
      // For boton_yourprofile this picks frames 13, 35, 57 and 79.
      const bool high = f >= c.first_high && (f - c.first_high) % c.cycle == 0;
      const bool low = f >= c.first_low && (f - c.first_low) % c.cycle == 0;
      if (high) {
        EXPECT_NEAR(size, c.high, 1e-9) << "frame " << f;
      }
      if (low) {
        EXPECT_NEAR(size, c.low, 1e-9) << "frame " << f;
      }
      EXPECT_LE(size, c.high + 1e-9) << "frame " << f;
      // Frame 1 has a bound of its own because boton_yourprofile starts at 0.92, under its later
      // low of 0.94.
      EXPECT_GE(size, f == 1 ? 0.92 - 1e-9 : c.low - 1e-9) << "frame " << f;
      if (f > 1) {
        const double step = size - sizes[static_cast<std::size_t>(f - 2)];
        // Each frame moves a full step up or down, so the size does not rest at a turning point.
        EXPECT_NEAR(std::fabs(step), 0.02, 1e-9) << "frame " << f;
      }
    }
  }
  // boton_rate passes its bounds and turns one step beyond them.
  EXPECT_NEAR(rate[9], 1.1, 1e-9);
  EXPECT_NEAR(rate[10], 1.12, 1e-9);
  EXPECT_NEAR(rate[11], 1.1, 1e-9);
}

TEST_F(SoundAndAds, ProfileButtonCarriesItsCaptionAndRatingNone) {
  for (const auto& [lang, label] : {std::pair{"es", "Tu perfil"}, {"en", "Your profile"}}) {
    start_at_main({.lang = lang});
    frames(5);
    EXPECT_EQ(one("boton_yourprofile")["fields"]["texto"], label);
    EXPECT_EQ(one("boton_rate")["fields"]["texto"], "");
    EXPECT_TRUE(drawn(label)) << lang;
  }
}

}  // namespace
}  // namespace tarot::testing
