#include "shell/layouts.h"

namespace tarot {
namespace {

constexpr LayoutEntry kSplash[] = {
    {"fondo", 512, 300},
    {"control", 0, 0},
    {"LogoFuera", 512, 300},
    {"LogoDentro", 512, 300},
};

// Two columns: the logo over the companion app's store link on the left, the
// four menu buttons over the rating link on the right; the sound switch and the
// close button in the top corners. The three buttons that set font_default come
// before the one that sets none, so its label is drawn in the same font.
constexpr LayoutEntry kMain[] = {
    {"fondo", 512, 300},
    {"LogoFuera", 270, 262},
    {"LogoDentro", 270, 262},
    {"boton_chooseyourquestion", 716, 140},
    {"boton_tarotreading", 716, 232},
    {"boton_cardoftheday", 716, 324},
    {"boton_tarotwiki", 716, 416},
    {"boton_yourprofile", 270, 526},
    {"boton_rate", 716, 526},
    {"sound", 56, 50},
    {"boton_cerrar", 968, 50},
};

// The heading at the top, the six topics in two columns of three.
constexpr LayoutEntry kChooseYourQuestion[] = {
    {"fondo", 512, 300},
    {"boton_menu", kBackX, kBackY},
    {"texto_chooseonetopic", 512, 90},
    {"boton_health", 336, 230},
    {"boton_love", 688, 230},
    {"boton_money", 336, 340},
    {"boton_work", 688, 340},
    {"boton_family", 336, 450},
    {"boton_friendship", 688, 450},
};

// The heading at the top, the six spreads in two columns of three, from the
// fewest cards to the most.
constexpr LayoutEntry kTarotReading[] = {
    {"fondo", 512, 300},
    {"boton_menu", kBackX, kBackY},
    {"texto_tarotreading", 512, 88},
    {"boton_fivecards", 336, 230},
    {"boton_theellipse", 688, 230},
    {"boton_themirror", 336, 340},
    {"boton_themandala", 688, 340},
    {"boton_thecelticcross", 336, 450},
    {"boton_therelationship", 688, 450},
};

// Screens whose content comes from the readings and spreads.
constexpr LayoutEntry kWayBack[] = {
    {"fondo", 512, 300},
    {"boton_menu", kBackX, kBackY},
};
constexpr LayoutEntry kBrowser[] = {
    {"fondo", 512, 300},
    {"boton_menu", kBrowserBackX, kBrowserBackY},
};
// A spread screen can also be dealt again from the top-right corner.
constexpr LayoutEntry kSpread[] = {
    {"fondo", 512, 300},
    {"boton_menu", kBackX, kBackY},
    {"boton_restart", 926, 45},
};

constexpr ScreenLayout kScreens[] = {
    {"rm_splash", kSplash},
    {"rm_main", kMain},
    {"rm_chooseyourquestion", kChooseYourQuestion},
    {"rm_tarotreading", kTarotReading},
    {"rm_selectonecard", kWayBack},
    {"rm_cardselected", kWayBack},
    {"rm_cardoftheday", kWayBack},
    {"rm_tarotwiki", kBrowser},
    {"rm_fivecards_explain", kWayBack},
    {"rm_theellipse_explain", kWayBack},
    {"rm_thecelticcross_explain", kWayBack},
    {"rm_themirror_explain", kWayBack},
    {"rm_themandala_explain", kWayBack},
    {"rm_therelationship_explain", kWayBack},
    {"rm_fivecards", kSpread},
    {"rm_theelipse", kSpread},
    {"rm_thecelticcross", kSpread},
    {"rm_themirror", kSpread},
    {"rm_themandala", kSpread},
    {"rm_therelationship", kSpread},
};

}  // namespace

std::span<const ScreenLayout> screen_layouts() { return kScreens; }

}  // namespace tarot
