#include "shell/layouts.h"

#include "engine/game.h"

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

// The heading at the top; the spreads put their buttons under it.
constexpr LayoutEntry kTarotReading[] = {
    {"fondo", 512, 300},
    {"boton_menu", kBackX, kBackY},
    {"texto_tarotreading", 512, 88},
};

constexpr ScreenLayout kScreens[] = {
    {"rm_splash", kSplash},
    {"rm_main", kMain},
    {"rm_chooseyourquestion", kChooseYourQuestion},
    {kSpreadMenuScreen, kTarotReading},
};

}  // namespace

std::span<const ScreenLayout> screen_layouts() { return kScreens; }

void add_screen_with_way_back(Registry& registry, std::string name, std::span<const Placed> own, double back_x,
                              double back_y) {
  Screen screen{std::move(name), {{"fondo", 512, 300, {}}, {"boton_menu", back_x, back_y, {}}}, {}};
  screen.objects.insert(screen.objects.end(), own.begin(), own.end());
  registry.add_screen(std::move(screen));
}

}  // namespace tarot
