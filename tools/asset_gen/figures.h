// The figure vocabulary of the card scenes: people in a few poses, animals and
// things, all drawn as a soft silhouette with one outline, so that the 78 scenes
// share one hand. Scenes are laid out in a 120 x 170 box around the origin, y
// downwards, the ground usually near y 70.
#pragma once

#include <cairo.h>

#include <initializer_list>
#include <optional>

#include "cards.h"
#include "ink.h"

namespace art {

struct Pt {
  double x = 0, y = 0;
};

// How a scene is inked: gold line over a moonlit silhouette on the majors' night
// blue, or warm ink over a sepia wash on the minors' parchment.
struct Style {
  Pen pen;
  bool night = true;
  Rgb line;     // the outline
  Rgb body;     // a silhouette's own colour where nothing else is asked
  Rgb skin;
  Rgb land;     // near ground
  Rgb far;      // distant hills and mountains
  Rgb water;
  Rgb stone;
  double lw(double w) const { return pen.lw(w); }
};
Style night_style(const Pen& pen);
// The majors' hand under a daylight or dawn sky: the same gold line, the land
// and silhouettes lit as by day.
Style day_style(const Pen& pen);
Style parchment_style(const Pen& pen);

// A colour brought into the scene's hand: softened towards the style's body
// colour so that every robe and coat belongs to the same vignette.
Rgb tone(const Style& st, Rgb c, double keep = 0.72);
// a and b mixed: t 0 is a, 1 is b.
Rgb mix(Rgb a, Rgb b, double t);

// Fills the current path with `fill` and draws the outline over it.
void shape(cairo_t* cr, const Style& st, Rgb fill, double outline = 1.2);
// Only the outline.
void line(cairo_t* cr, const Style& st, double w = 1.2);
// A limb, rope or staff: a rounded stroke of `width` through the points, outlined.
void tube(cairo_t* cr, const Style& st, std::initializer_list<Pt> pts, double width, Rgb fill, double outline = 1.1);
void tube(cairo_t* cr, const Style& st, const Pt* pts, int n, double width, Rgb fill, double outline = 1.1);
void polygon(cairo_t* cr, std::initializer_list<Pt> pts);

// The dyes of robes, coats and things, one set for the whole deck.
namespace dye {
inline constexpr Rgb red = hex(0xab2e3c);
inline constexpr Rgb blue = hex(0x3562a8);
inline constexpr Rgb green = hex(0x5a9444);
inline constexpr Rgb grey = hex(0x8e9098);
inline constexpr Rgb ochre = hex(0xc98a2a);
inline constexpr Rgb white = hex(0xf3f1e9);
inline constexpr Rgb violet = hex(0x7a58b0);
inline constexpr Rgb yellow = hex(0xe6b644);
inline constexpr Rgb black = hex(0x26221f);
}  // namespace dye

// ---- People ----------------------------------------------------------------

// A figure lies, falls or hangs by turning one of these poses with Figure::angle.
enum class Pose { stand, walk, stride, sit, kneel, ride };
enum class Wear { bare, crown, hood, helmet, wreath, cap, halo, veil, horns, mitre, bandage, coronet };
// A few lines of feeling on the face: brows, lids and mouth. `none` keeps the
// plain dots of a face seen too small to carry more.
enum class Mood { none, calm, grief, alarm, joy };

struct Figure {
  Pt at;                 // between the feet; seated: the seat; riding: the saddle
  double h = 80;         // height standing, crown to heel
  int facing = 0;        // 0 faces out of the card; +1 turns right, -1 left
  Pose pose = Pose::stand;
  Wear wear = Wear::bare;
  Rgb robe{0.5, 0.5, 0.5};
  bool gown = false;     // a long robe to the feet instead of tunic and legs
  bool cloak = false;    // a cloak hanging from the shoulders behind
  bool wings = false;
  bool blindfold = false;
  bool from_behind = false;  // seen from the back: hair or hood over the whole head, no face
  Mood mood = Mood::none;
  std::optional<int> look;  // the head turned another way than the body (a glance back)
  bool bare_skin = false;  // drawn unclothed: skin-toned body
  bool long_hair = false;
  bool beard = false;
  bool cross_leg = false;  // the right leg bent behind the left into a four
  std::optional<Rgb> wing_color;
  double lean = 0;       // the body's lean forward, radians (negative: back)
  double angle = 0;      // the whole figure turned about `at` (falling, lying)
  // Where the hands are, in scene units; left and right as seen on the card.
  // Without a point a hand rests at the side.
  std::optional<Pt> hand_l, hand_r;
  // Where the elbows go when the arm's own bend would not do (arms folded on a
  // figure lying down).
  std::optional<Pt> elbow_l, elbow_r;
};

// The points a scene places things at after drawing a figure.
struct Body {
  Pt head;
  double head_r = 0;
  Pt hand_l, hand_r;
  Pt chest;
  Pt lap;
  Pt feet;
  double fist = 1;  // the size of this figure's closed hand, for grip() and the hold helpers
};

Body figure(cairo_t* cr, const Style& st, const Figure& f);
// A figure standing at `at`, the starting point most scenes adjust.
Figure person(Pt at, double h, int facing, Rgb robe);
// A figure seated facing out in a long robe, as the enthroned are drawn.
Figure enthroned(Pt seat, double h, Rgb robe, Wear wear);
// The same figure's points without drawing it, to place something behind it.
Body figure_points(const Figure& f);
// A row of heads and shoulders from x0 to x1 on the line y: a crowd.
void crowd(cairo_t* cr, const Style& st, double x0, double x1, double y, double h, int n, Rgb tint);
// A hand reaching from a cloud, holding whatever is drawn at the returned point.
Pt hand_from_cloud(cairo_t* cr, const Style& st, Pt cloud, int side, Pt hand);
// A fist closed round a shaft at `at`, the shaft running at `angle` from upright;
// drawn over the staff or hilt it grips. `size` 1 is the hand from a cloud;
// a figure's own hand is Body::fist.
void grip(cairo_t* cr, const Style& st, Pt at, double angle, double size = 1.0);
// Things held rather than laid beside a hand: each draws the object placed in
// the hand at `hand` and then the fingers closed over it.
// A cup of height h by its stem, tilted by `angle`; returns the middle of its mouth.
Pt cup_in_hand(cairo_t* cr, const Style& st, Pt hand, double h, double fist, double angle = 0);
// A coin of height h resting on the fingers, the thumb over its rim; returns its centre.
Pt coin_in_hand(cairo_t* cr, const Style& st, Pt hand, double h, double fist, int side = 1);
// A wand gripped at `hand`, running from `foot` to `tip` through it.
void rod_in_hand(cairo_t* cr, const Style& st, Suit suit, Pt hand, Pt foot, Pt tip, double fist);
// A sword held by its grip at `hand`, the blade running out to `tip`.
void sword_in_hand(cairo_t* cr, const Style& st, Pt hand, Pt tip, double fist);

// ---- Animals ---------------------------------------------------------------

enum class Kind { horse, dog, wolf, lion, cat, rabbit, bull, sphinx };
enum class Gait { stand, walk, rear, gallop, lie, howl };

struct Beast {
  Kind kind = Kind::horse;
  Pt at;                 // on the ground below the middle of the body
  double size = 60;      // length of the body
  int facing = 1;
  Gait gait = Gait::stand;
  Rgb coat{0.9, 0.9, 0.9};
};
// Returns the point on the animal's back where a rider sits.
Pt beast(cairo_t* cr, const Style& st, const Beast& b);
void bird(cairo_t* cr, const Style& st, Pt at, double span, bool perched = false, int facing = 1, Rgb c = {1, 1, 1});
void fish(cairo_t* cr, const Style& st, Pt at, double len, double angle, Rgb c);
void serpent(cairo_t* cr, const Style& st, std::initializer_list<Pt> pts, double width, Rgb c);

// ---- Things and places ----------------------------------------------------

void throne(cairo_t* cr, const Style& st, Pt seat, double h, Rgb c, double w = 1.0);
// An arched window or doorway from `top` (the crown of the arch) to `bottom`.
void arch(cairo_t* cr, const Style& st, double x, double top, double bottom, double half_w, Rgb c);
void pillar(cairo_t* cr, const Style& st, double x, double top, double bottom, double w, Rgb c);
void tower(cairo_t* cr, const Style& st, double x, double top, double bottom, double w, Rgb c);
// A walled town or castle on the skyline, centred on x, standing on y.
void castle(cairo_t* cr, const Style& st, double x, double y, double s);
void tree(cairo_t* cr, const Style& st, double x, double ground, double h, Rgb leaves, bool bare = false);
// Still water seen from above the ground: an ellipse of water.
void pool(cairo_t* cr, const Style& st, Pt c, double rx, double ry);
void sea(cairo_t* cr, const Style& st, double y, double x0, double x1, double rough, double bottom = 86);
// The ground from the left edge to the right at about `y`, with a gentle rise.
void land(cairo_t* cr, const Style& st, double y, double rise = 0, std::optional<Rgb> c = std::nullopt);
// A range of peaks along the line y; each peak is (x, height).
void mountains(cairo_t* cr, const Style& st, double y, std::initializer_list<Pt> peaks, bool snow);
// A wash of night over the parchment from the top of the scene down to `horizon`,
// for the minors whose texts set them in the dark; `depth` 0..1.
void night_wash(cairo_t* cr, double horizon, double depth = 1.0);
void sun(cairo_t* cr, const Style& st, Pt at, double r, bool face = false);
void moon(cairo_t* cr, const Style& st, Pt at, double r, int dir = 1);
void stars(cairo_t* cr, const Style& st, std::initializer_list<Pt> at, double r);
void cloud(cairo_t* cr, const Style& st, Pt at, double w, double h, double alpha = 0.95);
void boat(cairo_t* cr, const Style& st, Pt at, double len, bool sail, int facing = 1);
void banner(cairo_t* cr, const Style& st, Pt pole_top, double pole_len, double w, Rgb c, int side = 1);
void wreath(cairo_t* cr, const Style& st, Pt at, double r, double leaf = 1.0);
void staff(cairo_t* cr, const Style& st, Pt a, Pt b, double w = 2.6);
void crown(cairo_t* cr, const Style& st, Pt at, double w);
void scales(cairo_t* cr, const Style& st, Pt at, double w);
void flower(cairo_t* cr, const Style& st, Pt at, double r, Rgb petal);
void rainfall(cairo_t* cr, const Style& st, double x0, double y0, double x1, double y1, int n);
void jug(cairo_t* cr, const Style& st, Pt at, double h, double angle = 0);
void lantern(cairo_t* cr, const Style& st, Pt hook, double h);
void chain(cairo_t* cr, const Style& st, Pt a, Pt b, double link = 4);
void flame(cairo_t* cr, const Style& st, Pt base, double h);
// The four living creatures of the corners: 0 angel, 1 eagle, 2 lion, 3 bull.
void creature(cairo_t* cr, const Style& st, int which, Pt at, double r);
// A suit symbol of height h at (x, y), turned by `angle`.
// `girth` thins (below 1) a wand or sword across its length, for the staffs of
// small figures.
void symbol(cairo_t* cr, const Style& st, Suit suit, Pt at, double h, double angle = 0, double girth = 1);
// A wand or a sword laid from its foot (the hilt) to its tip.
void rod(cairo_t* cr, const Style& st, Suit suit, Pt foot, Pt tip, double girth = 1);
// How many suit symbols this thread has drawn through symbol() and rod() since
// the last reset: lets a test check that a scene shows its card's number.
int symbols_drawn();
void reset_symbols_drawn();

}  // namespace art
