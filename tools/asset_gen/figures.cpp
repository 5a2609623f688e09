/*
 * Draws the figures, animals and props of a scene with cairo, each as a flat fill with an outline
 * in the style's line colour. People go through two stages: a pure geometry step turns a Figure
 * into scene points, then a painting step lays the parts from back to front, and the same points
 * are handed back so that props can be fitted to hands, lap or head. Bodies and other things made
 * of touching parts are gathered in a Silhouette, while simple things build a path and pass it to
 * shape() or line(), which use it up. The path is the state the helpers share, and many of them
 * add to whatever is already there, so a painter has to leave it empty for the next. Sizes are
 * given as fractions of a height or length, with y growing downwards, so "above" means
 * subtracting. Suit symbols held in hands or standing as rods pass through one function that also
 * counts them.
 */
#include "figures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace art {

namespace {

// Points double as vectors here, so the same Pt type serves for positions and for offsets.
Pt add(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
// The parameter t is not limited to 0..1: sword_in_hand() passes more than 1 to run on past b.
Pt lerp(Pt a, Pt b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
// Turns p about the origin by a radians. As y points down, a positive angle is clockwise on the
// page: (0, -1), straight up, turned by a small positive a moves towards +x.
Pt rot(Pt p, double a) { return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)}; }

// Parts gathered into one silhouette: every outline is laid first and every
// fill over it, so touching parts read as one cut-out with a single edge.
class Silhouette {
 public:
  // The outline weight is converted through the style once, here, and shared by the parts. It
  // shows at its full width outside the part's edge, unlike a stroke from shape(), which straddles
  // the edge.
  Silhouette(cairo_t* cr, const Style& st, double outline = 1.2) : cr_(cr), st_(st), o_(st.lw(outline)) {}
  // The parts own raw cairo paths, so a copy would lead to the same path being destroyed twice.
  Silhouette(const Silhouette&) = delete;
  Silhouette& operator=(const Silhouette&) = delete;
  // Frees parts that were gathered but not drawn. After draw() the list is empty and nothing is
  // left to do here.
  ~Silhouette() {
    for (Part& p : parts_) cairo_path_destroy(p.path);
  }
  // Takes the current path as a filled region.
  void region(Rgb fill) { take(0, fill); }
  // Width must be above zero for a limb, because a width of 0 is how a part is marked as a filled
  // region.
  void limb(std::initializer_list<Pt> pts, double width, Rgb fill) { limb(pts.begin(), static_cast<int>(pts.size()), width, fill); }
  // Records a polyline to be stroked as a thick band. Whatever path was being built is thrown away
  // first, so a region in progress has to be handed to region() before a limb is added.
  void limb(const Pt* pts, int n, double width, Rgb fill) {
    cairo_new_path(cr_);
    for (int i = 0; i < n; ++i) {
      if (i == 0)
        cairo_move_to(cr_, pts[i].x, pts[i].y);
      else
        cairo_line_to(cr_, pts[i].x, pts[i].y);
    }
    take(width, fill);
  }
  // Paints in two passes over the same list and then empties it, so the object can gather a new
  // group. Within the fill pass, later parts cover earlier ones, so the order of adding is the
  // order of depth. The recorded paths are in user coordinates, so the transform in force here has
  // to be the one that was in force when the parts were taken.
  void draw() {
    cairo_save(cr_);
    // Round caps and joins give limbs their rounded ends, elbows and knees. The restore at the end
    // undoes them, so strokes made afterwards keep the caller's settings.
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    set_rgb(cr_, st_.line);
    for (const Part& p : parts_) {
      cairo_new_path(cr_);
      cairo_append_path(cr_, p.path);
      // A limb of width 6 with an outline of 1 is stroked 8 wide, and the 6 wide fill later leaves
      // 1 showing on either side. A region gets a stroke of 2 centred on its edge, whose inner
      // half the fill covers, which again leaves 1 showing.
      cairo_set_line_width(cr_, p.width > 0 ? p.width + 2 * o_ : 2 * o_);
      if (p.width <= 0) cairo_fill_preserve(cr_);
      cairo_stroke(cr_);
    }
    for (const Part& p : parts_) {
      cairo_new_path(cr_);
      cairo_append_path(cr_, p.path);
      set_rgb(cr_, p.fill);
      if (p.width > 0) {
        cairo_set_line_width(cr_, p.width);
        cairo_stroke(cr_);
      } else {
        cairo_fill(cr_);
      }
    }
    cairo_restore(cr_);
    // Clearing the list straight after freeing the paths keeps the destructor from freeing them
    // again.
    for (Part& p : parts_) cairo_path_destroy(p.path);
    parts_.clear();
  }

 private:
  // One recorded part. It owns its path, and its width chooses how it is painted: above zero it is
  // stroked as a band, otherwise the path is filled.
  struct Part {
    cairo_path_t* path;
    double width;
    Rgb fill;
  };
  // Copies the current path and then clears it, so the next part starts from nothing instead of
  // carrying this one along.
  void take(double width, Rgb fill) {
    parts_.push_back({cairo_copy_path(cr_), width, fill});
    cairo_new_path(cr_);
  }
  cairo_t* cr_;
  // Held by reference, so the Style has to outlive the Silhouette.
  const Style& st_;
  double o_;
  std::vector<Part> parts_;
};

// Adds an ellipse to the path without painting it. The unit circle is scaled to rx and ry, and the
// transform is put back before the caller strokes, so the outline is not stretched with the shape.
// Both radii must be non-zero, since cairo puts the context in an error state on a zero scale.
void ellipse(cairo_t* cr, Pt c, double rx, double ry, double angle = 0) {
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  cairo_rotate(cr, angle);
  cairo_scale(cr, rx, ry);
  // Without a new subpath, cairo would draw a straight line from the last point to the start of
  // the arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

// Adds one subpath to the current path and leaves painting to the caller, so several can be
// combined before a single fill.
void path_of(cairo_t* cr, std::initializer_list<Pt> pts, bool close = true) {
  bool first = true;
  cairo_new_sub_path(cr);
  for (Pt p : pts) {
    if (first)
      cairo_move_to(cr, p.x, p.y);
    else
      cairo_line_to(cr, p.x, p.y);
    first = false;
  }
  if (close) cairo_close_path(cr);
}

// The elbow of an arm from shoulder s to hand t with both bones of length l,
// bent away from the body's middle line `mid_x`.
Pt elbow(Pt s, Pt t, double l, double mid_x) {
  const double dx = t.x - s.x, dy = t.y - s.y;
  // The floor keeps the divisions below defined when hand and shoulder coincide. Then dx and dy
  // are zero, both candidates fall on the shoulder and the result is still a finite point.
  const double d = std::max(1e-6, std::hypot(dx, dy));
  // Half the distance is the base of a right triangle whose long side is the bone. Capping it just
  // under l keeps a small bend for a target that is too far away, instead of a negative square
  // root.
  const double half = std::min(d / 2, l * 0.999);
  const double k = std::sqrt(std::max(0.0, l * l - half * half));
  const Pt m{(s.x + t.x) / 2, (s.y + t.y) / 2};
  // The two mirror-image solutions, k to either side of the midpoint. With s = (0, 0), t = (0, 10)
  // and l = 10, k is about 8.66 and the candidates are (-8.66, 5) and (8.66, 5).
  const Pt a{m.x - dy / d * k, m.y + dx / d * k}, b{m.x + dy / d * k, m.y - dx / d * k};
  // The higher score wins, which favours an elbow far from the middle line and, since y grows
  // downwards, a low one. With mid_x = 3 the candidates above score 10.83 and 7.83, so the left
  // one is taken. A tie goes to a.
  auto score = [&](Pt e) { return 0.5 * std::fabs(e.x - mid_x) + e.y; };
  return score(a) >= score(b) ? a : b;
}

// A hand can reach no further than both bones laid straight.
Pt reach(Pt s, Pt t, double l) {
  const double d = std::hypot(t.x - s.x, t.y - s.y);
  // Stops 2 % short of a straight arm, so that a slight bend remains. With a bone of 19 the limit
  // is 37.24, and a target 50 away is drawn back to 37.24 along the same line.
  if (d <= 2 * l * 0.98) return t;
  return lerp(s, t, 2 * l * 0.98 / d);
}

// A local frame: a point is first turned about the local origin and then moved to its place in the
// scene.
struct Frame2 {
  Pt origin;
  double angle;
  Pt operator()(Pt local) const { return add(origin, rot(local, angle)); }
};

}  // namespace

// The night flag also steers colour choices all over the drawing code, where gold, silver and pale
// tones replace fixed parchment colours.
Style night_style(const Pen& pen) {
  Style s;
  s.pen = pen;
  s.night = true;
  s.line = pal::gold;
  s.body = hex(0x3a4d86);
  s.skin = hex(0xecdab4);
  s.land = hex(0x1d2b5a);
  s.far = hex(0x2b3b72);
  s.water = hex(0x2f5d9c);
  s.stone = hex(0x5f6a8c);
  return s;
}

// Starts from the night style and changes the surface colours alone. The night flag, the gold line
// and the skin stay as they were, so code that branches on st.night takes the night branch for
// this style too.
Style day_style(const Pen& pen) {
  Style s = night_style(pen);
  s.body = hex(0x5a6fa6);
  s.land = hex(0x3d6a4c);
  s.far = hex(0x6a7fb4);
  s.water = hex(0x3c78c0);
  s.stone = hex(0x8a92ae);
  return s;
}

// Clears the night flag, so the drawing code picks its warm fixed colours and features such as
// eyes and mouths use the dark line colour itself.
Style parchment_style(const Pen& pen) {
  Style s;
  s.pen = pen;
  s.night = false;
  s.line = hex(0x45301d);
  s.body = hex(0xc9a877);
  s.skin = hex(0xf7e6c6);
  s.land = hex(0xd9c08a);
  s.far = hex(0xc7b898);
  s.water = hex(0x93b6c8);
  s.stone = hex(0xb9ab96);
  return s;
}

// Linear blend per channel: t = 0 gives a and t = 1 gives b. There is no clamping, so t should
// stay within 0..1.
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Pulls a colour towards the style's body colour so that different tints sit together. With keep =
// 0.85 the result is 85 % the given colour and 15 % body colour; keep = 1 leaves it unchanged.
Rgb tone(const Style& st, Rgb c, double keep) { return mix(st.body, c, keep); }

// Paints the path the caller has built: the fill preserves it, then line() strokes it and uses it
// up. Callers that scaled the context to build the path restore it first, so the outline keeps an
// even weight.
void shape(cairo_t* cr, const Style& st, Rgb fill, double outline) {
  set_rgb(cr, fill);
  cairo_fill_preserve(cr);
  line(cr, st, outline);
}

// Strokes and clears the current path. The weight goes through the style's lw(), and the width is
// measured in the transform in force at this moment, so a scaled context scales the line as well.
void line(cairo_t* cr, const Style& st, double w) {
  set_rgb(cr, st.line);
  cairo_set_line_width(cr, st.lw(w));
  cairo_stroke(cr);
}

void tube(cairo_t* cr, const Style& st, std::initializer_list<Pt> pts, double width, Rgb fill, double outline) {
  tube(cr, st, pts.begin(), static_cast<int>(pts.size()), width, fill, outline);
}

// A single limb drawn through a Silhouette of its own, which gives it round ends and an even edge.
// Any path in progress is discarded on the way.
void tube(cairo_t* cr, const Style& st, const Pt* pts, int n, double width, Rgb fill, double outline) {
  Silhouette s(cr, st, outline);
  s.limb(pts, n, width, fill);
  s.draw();
}

// Lays a closed outline for the caller to paint, and draws nothing itself.
void polygon(cairo_t* cr, std::initializer_list<Pt> pts) { path_of(cr, pts); }

// ---- People ----------------------------------------------------------------

namespace {

// The solved skeleton of a figure, with its points in scene coordinates after pose, lean and turn
// have been applied. Each leg holds exactly three points, hip, knee and foot, which the painter
// relies on when it passes a count of 3.
struct Rig {
  double h, head_r;
  Pt head, neck, sh_l, sh_r, hip, hand_l, hand_r, chest, lap, feet;
  Pt el_l, el_r;
  std::vector<Pt> torso;        // closed outline of the clothed body
  std::vector<Pt> leg_a, leg_b;  // legs when not hidden by a gown
  double arm_w, leg_w;
};

// Works out the skeleton without touching cairo, so it can be asked for positions before anything
// is drawn. Lengths are fractions of f.h in a local frame whose origin is f.at. For poses on the
// feet or knees that origin is the ground; for sitting and riding it is the hips.
Rig rig(const Figure& f) {
  Rig r;
  const double h = f.h;
  r.h = h;
  r.head_r = 0.078 * h;
  // A figure facing the viewer still needs a direction for its step and lean, and takes the right.
  // The facing multiplies offsets directly, so it is expected to be -1, 0 or 1.
  const int side = f.facing == 0 ? 1 : f.facing;
  const bool profile = f.facing != 0;
  // Hip height above `at` and where the feet go, by pose.
  double hip_y = -0.48 * h;
  Pt foot_a{-0.05 * h, 0}, foot_b{0.05 * h, 0};
  Pt knee_a{-0.05 * h, -0.24 * h}, knee_b{0.05 * h, -0.24 * h};
  switch (f.pose) {
    case Pose::walk:
      foot_a = {side * 0.13 * h, 0};
      foot_b = {-side * 0.1 * h, 0};
      knee_a = {side * 0.08 * h, -0.25 * h};
      knee_b = {-side * 0.04 * h, -0.24 * h};
      hip_y = -0.47 * h;
      break;
    case Pose::stride:
      foot_a = {side * 0.21 * h, 0};
      foot_b = {-side * 0.17 * h, 0};
      knee_a = {side * 0.14 * h, -0.24 * h};
      knee_b = {-side * 0.08 * h, -0.22 * h};
      hip_y = -0.45 * h;
      break;
    case Pose::sit:
      // The seat point is the hip itself, so the legs run to positive y, below f.at, with the feet
      // about a quarter of the height down.
      hip_y = 0;
      if (profile) {
        knee_a = knee_b = {side * 0.22 * h, -0.02 * h};
        foot_a = foot_b = {side * 0.24 * h, 0.25 * h};
      } else {
        knee_a = {-0.075 * h, 0.0};
        knee_b = {0.075 * h, 0.0};
        foot_a = {-0.075 * h, 0.26 * h};
        foot_b = {0.075 * h, 0.26 * h};
      }
      break;
    case Pose::kneel:
      hip_y = -0.3 * h;
      // One knee rests on the ground with its foot trailing behind, while the other leg is bent
      // with the foot planted in front.
      knee_a = {-side * 0.04 * h, -0.02 * h};
      foot_a = {-side * 0.24 * h, -0.02 * h};
      knee_b = {side * 0.17 * h, -0.24 * h};
      foot_b = {side * 0.18 * h, 0};
      break;
    case Pose::ride:
      hip_y = 0;
      // Both legs get the same points, so the far one lies hidden exactly behind the near one, as
      // on a mount seen from the side.
      knee_a = knee_b = {side * 0.13 * h, 0.13 * h};
      foot_a = foot_b = {side * 0.05 * h, 0.3 * h};
      break;
    default: break;
  }
  // Applied after the pose because it replaces the second leg whatever the pose chose. On a
  // standing figure the foot ends up beside the other knee: (-0.02 h, -0.25 h) against (-0.05 h,
  // -0.24 h). The offsets do not mirror with the facing.
  if (f.cross_leg) {
    knee_b = {0.19 * h, -0.3 * h};
    foot_b = {-0.02 * h, -0.25 * h};
  }
  // The whole figure turns about f.at by f.angle, and the lean is added on top of that for the
  // upper body alone.
  const Frame2 world{f.at, f.angle};
  const Pt hip{0, hip_y};
  // Signed by the facing, so a positive lean tips the figure the way it looks.
  const double lean = f.lean * side;
  // Above the hips the body turns by its lean.
  auto up = [&](Pt p) { return world(add(hip, rot({p.x, p.y - hip_y}, lean))); };
  // Half the shoulder width, narrower when seen from the side.
  const double sw = profile ? 0.075 * h : 0.118 * h;
  const double y_sh = hip_y - 0.32 * h;
  // For a standing figure the head's centre is 0.48 h + 0.445 h = 0.925 h above the ground. The
  // head is drawn 0.084 h tall above its centre, so the top comes to about 1.01 h and f.h is close
  // to the full height.
  r.head = up({profile ? side * 0.012 * h : 0, hip_y - 0.445 * h});
  r.neck = up({0, hip_y - 0.345 * h});
  r.sh_l = up({-sw, y_sh + 0.015 * h});
  r.sh_r = up({sw, y_sh + 0.015 * h});
  r.chest = up({0, hip_y - 0.24 * h});
  r.hip = world(hip);
  r.lap = world({profile ? side * 0.12 * h : 0, hip_y - 0.02 * h});
  r.feet = world({0, f.pose == Pose::sit ? 0.26 * h : 0});
  r.arm_w = 0.062 * h;
  r.leg_w = 0.07 * h;
  const double bone = 0.19 * h;
  // A hand with no target hangs beside the body. It lies 0.345 h below and 0.03 h outside the
  // shoulder, about 0.346 h away, which is inside the 0.372 h that reach() allows, so it is not
  // pulled in.
  auto rest = [&](int s) { return up({s * (sw + 0.03 * h), y_sh + 0.36 * h}); };
  // Hand targets are given in scene coordinates and may be shortened by reach(). Something to be
  // held should therefore be placed at the hand in the returned Body, not at the point that was
  // asked for.
  r.hand_l = reach(r.sh_l, f.hand_l ? *f.hand_l : rest(-1), bone);
  r.hand_r = reach(r.sh_r, f.hand_r ? *f.hand_r : rest(1), bone);
  // An elbow set by the caller is taken as it stands, without a check on bone lengths. Otherwise
  // it is solved from the hand after reach() has limited it.
  r.el_l = f.elbow_l ? *f.elbow_l : elbow(r.sh_l, r.hand_l, bone, r.neck.x);
  r.el_r = f.elbow_r ? *f.elbow_r : elbow(r.sh_r, r.hand_r, bone, r.neck.x);
  // The clothed body: shoulders, waist, and a hem that is a tunic's or a gown's.
  const double waist = 0.07 * h;
  const bool seated = f.pose == Pose::sit || f.pose == Pose::ride;
  std::vector<Pt> t;
  // The outline starts at the neck, goes down the +x side to the waist, through the hem points of
  // the branch taken below, and back up the -x side. Points made with up() follow the lean, while
  // those made with world() stay with the legs or the seat.
  t.push_back(up({-sw * 0.55, y_sh - 0.02 * h}));
  t.push_back(up({sw * 0.55, y_sh - 0.02 * h}));
  t.push_back(up({sw, y_sh + 0.02 * h}));
  t.push_back(up({waist, hip_y - 0.06 * h}));
  if (f.gown) {
    // Seated and facing the viewer, the gown widens over the lap and falls to 0.26 h, the level of
    // the feet.
    if (f.pose == Pose::sit && !profile) {
      t.push_back(world({0.17 * h, 0.05 * h}));
      t.push_back(world({0.15 * h, 0.26 * h}));
      t.push_back(world({-0.15 * h, 0.26 * h}));
      t.push_back(world({-0.17 * h, 0.05 * h}));
    } else if (seated) {
      t.push_back(world(add(knee_a, {side * 0.03 * h, -0.04 * h})));
      t.push_back(world(add(foot_a, {side * 0.04 * h, 0})));
      t.push_back(world(add(foot_a, {-side * 0.12 * h, 0})));
      t.push_back(world({-side * 0.08 * h, 0.02 * h}));
    } else if (f.pose == Pose::kneel) {
      t.push_back(world({side * 0.2 * h, -0.26 * h}));
      t.push_back(world({side * 0.22 * h, 0}));
      t.push_back(world({-side * 0.26 * h, 0}));
      t.push_back(world({-side * 0.1 * h, hip_y + 0.02 * h}));
    } else {
      // The hem is moved towards the direction of travel when the figure is not simply standing,
      // to go with the step.
      const double spread = f.pose == Pose::stand ? 0 : side * 0.05 * h;
      t.push_back(world({0.16 * h + spread, -0.005 * h}));
      t.push_back(world({-0.16 * h + spread, -0.005 * h}));
    }
  } else {
    // A tunic ends 0.11 h below the hips and turns with the lean, leaving the legs to be drawn
    // separately.
    t.push_back(up({0.11 * h, hip_y + 0.11 * h}));
    t.push_back(up({-0.11 * h, hip_y + 0.11 * h}));
  }
  t.push_back(up({-waist, hip_y - 0.06 * h}));
  t.push_back(up({-sw, y_sh + 0.02 * h}));
  r.torso = t;
  const double hx = profile ? 0.01 * h : 0.045 * h;
  // Legs are placed with world() and not up(), so leaning moves the upper body while the feet stay
  // where they stand.
  r.leg_a = {world({-hx, hip_y}), world(knee_a), world(foot_a)};
  r.leg_b = {world({hx, hip_y}), world(knee_b), world(foot_b)};
  return r;
}

// Which way the head looks: the body's way unless the figure glances aside.
int head_facing(const Figure& f) { return f.look ? *f.look : f.facing; }

// The face in the head's own frame (centre at the origin, radius hr): eyes,
// and with a mood the brows, lids and mouth that carry it.
void face(cairo_t* cr, const Style& st, const Figure& f, double hr) {
  // The night line colour is gold, so the features take a dark ink there instead.
  const Rgb ink = st.night ? hex(0x2a2a40) : st.line;
  // Eyes and strokes have minimum sizes so they stay visible on small heads. A figure of height 40
  // has hr = 3.12: the eye radius would be 0.31 and is raised to 0.5, and the stroke weight would
  // be 0.27 and is raised to 0.35.
  const double er = std::max(0.5, hr * 0.1);
  const double w = st.lw(std::clamp(hr * 0.085, 0.35, 0.8));
  cairo_save(cr);
  // In profile the face is drawn looking towards +x and mirrored for the other side. A facing of 0
  // has to skip this, since a zero scale is invalid in cairo.
  if (head_facing(f) != 0) cairo_scale(cr, head_facing(f), 1);
  const bool profile = head_facing(f) != 0;
  // Where the eyes are: two on a face turned out, one near the front in profile.
  const double ex[2] = {profile ? hr * 0.52 : -hr * 0.36, hr * 0.36};
  const int eyes = profile ? 1 : 2;
  const double ey = -hr * 0.04;
  const double mx = profile ? hr * 0.6 : 0, my = hr * 0.48;
  // Paints and clears the path built so far, so each group of marks has to be stroked before a
  // filled one is begun.
  auto stroke = [&] {
    set_rgb(cr, ink, 0.9);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  };
  auto dots = [&](double r) {
    if (f.blindfold) return;
    for (int i = 0; i < eyes; ++i) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, ex[i], ey, r, 0, 2 * M_PI);
    }
    set_rgb(cr, ink, 0.85);
    cairo_fill(cr);
  };
  // A brow over each eye: `lift` raises its inner end (grief) or the whole (alarm).
  auto brows = [&](double inner, double outer) {
    if (f.blindfold) return;
    for (int i = 0; i < eyes; ++i) {
      // For two eyes this points each brow's inner end at the middle of the face. Brow heights are
      // measured up from the eye line, so grief, with 0.42 inside and 0.2 outside, slopes up
      // towards the middle, while equal values give level brows.
      const double in = profile ? -1 : (ex[i] < 0 ? 1 : -1);  // towards the nose
      cairo_move_to(cr, ex[i] - in * hr * 0.24, ey - hr * outer);
      cairo_line_to(cr, ex[i] + in * hr * 0.2, ey - hr * inner);
    }
    stroke();
  };
  switch (f.mood) {
    case Mood::none: dots(er); break;
    case Mood::calm:
      // Lowered lids and a quiet mouth.
      if (!f.blindfold) {
        for (int i = 0; i < eyes; ++i) {
          cairo_new_sub_path(cr);
          // Angles run clockwise on the page, so 0.15 pi to 0.85 pi is the lower part of the
          // circle and reads as a closed lid. Joy uses 1.15 pi to 1.85 pi, the upper part, for
          // eyes creased upwards.
          cairo_arc(cr, ex[i], ey - hr * 0.08, hr * 0.19, 0.15 * M_PI, 0.85 * M_PI);
        }
        stroke();
      }
      cairo_move_to(cr, mx - hr * 0.16, my);
      cairo_curve_to(cr, mx - hr * 0.05, my + hr * 0.06, mx + hr * 0.05, my + hr * 0.06, mx + hr * 0.16, my);
      stroke();
      break;
    case Mood::grief:
      // Brows drawn up in the middle, eyes cast down, the mouth turned down, a tear.
      dots(er * 0.9);
      brows(0.42, 0.2);
      // The ends of the mouth lie below its control points, which turns the corners down. In the
      // calm mouth the control points are lower than the ends, giving a faint smile.
      cairo_move_to(cr, mx - hr * 0.24, my + hr * 0.1);
      cairo_curve_to(cr, mx - hr * 0.1, my - hr * 0.08, mx + hr * 0.1, my - hr * 0.08, mx + hr * 0.24, my + hr * 0.1);
      stroke();
      if (!f.blindfold) {
        cairo_new_sub_path(cr);
        // One tear, under the first eye: the left one on a face turned out, the single one in
        // profile.
        cairo_arc(cr, ex[0], ey + hr * 0.32, hr * 0.09, 0, 2 * M_PI);
        set_rgb(cr, hex(0x7fb0d8));
        cairo_fill(cr);
      }
      break;
    case Mood::alarm:
      // Brows high, eyes wide, the mouth open.
      dots(er * 1.35);
      brows(0.44, 0.44);
      cairo_new_sub_path(cr);
      // The transform is stretched just to build the oval mouth and restored before the fill.
      cairo_save(cr);
      cairo_translate(cr, mx, my + hr * 0.04);
      cairo_scale(cr, hr * 0.13, hr * 0.19);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
      set_rgb(cr, ink, 0.85);
      cairo_fill(cr);
      break;
    case Mood::joy:
      // Eyes creased into arcs, a wide smile.
      if (!f.blindfold) {
        for (int i = 0; i < eyes; ++i) {
          cairo_new_sub_path(cr);
          cairo_arc(cr, ex[i], ey + hr * 0.06, hr * 0.17, 1.15 * M_PI, 1.85 * M_PI);
        }
        stroke();
      }
      cairo_new_sub_path(cr);
      // The lower part of a circle centred above the mouth, so its ends rise into a smile. In
      // profile it is moved back a little from the front of the face.
      cairo_arc(cr, mx - (profile ? hr * 0.08 : 0), my - hr * 0.22, hr * 0.3, 0.22 * M_PI, 0.78 * M_PI);
      stroke();
      break;
  }
  cairo_restore(cr);
}

// Draws in a frame centred on the head and turned with the body, with the head's radius as the
// unit and negative y towards the top. It runs after the hair, face and blindfold, so what it
// fills lies over them.
void headwear(cairo_t* cr, const Style& st, const Figure& f, const Rig& r) {
  const double hr = r.head_r;
  const Pt c = r.head;
  const double a = f.angle + f.lean * (f.facing == 0 ? 1 : f.facing);
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  cairo_rotate(cr, a);
  const Rgb gold = st.night ? pal::gold : hex(0xd9a83a);
  switch (f.wear) {
    case Wear::crown:
      path_of(cr, {{-hr * 0.95, -hr * 0.55}, {-hr * 1.15, -hr * 1.75}, {-hr * 0.5, -hr * 1.15}, {0, -hr * 1.95},
                   {hr * 0.5, -hr * 1.15}, {hr * 1.15, -hr * 1.75}, {hr * 0.95, -hr * 0.55}});
      shape(cr, st, gold, 0.9);
      break;
    case Wear::coronet:
      // A low band of rounded points, each tipped with a pearl: a queen's,
      // told from the king's tall spikes at any size.
      path_of(cr, {{-hr * 0.98, -hr * 0.5}, {-hr * 1.02, -hr * 1.05}, {-hr * 0.5, -hr * 0.82}, {0, -hr * 1.25},
                   {hr * 0.5, -hr * 0.82}, {hr * 1.02, -hr * 1.05}, {hr * 0.98, -hr * 0.5}});
      shape(cr, st, gold, 0.9);
      for (double x : {-1.02, 0.0, 1.02}) {
        cairo_new_sub_path(cr);
        // The pearls sit a little above the band's points, at 1.2 against 1.05 at the sides and
        // 1.4 against 1.25 in the middle. With a radius of 0.22 each still overlaps its tip.
        cairo_arc(cr, x * hr, x == 0 ? -hr * 1.4 : -hr * 1.2, hr * 0.22, 0, 2 * M_PI);
      }
      shape(cr, st, pal::white, 0.6);
      break;
    case Wear::wreath:
      for (int i = 0; i < 7; ++i) {
        // Seven leaves spread from 1.05 pi to 1.95 pi, over the top of the head from one side to
        // the other, 0.15 pi apart.
        const double t = M_PI * (1.05 + 0.9 * i / 6.0);
        leaf_path(cr, std::cos(t) * hr * 0.95, std::sin(t) * hr * 0.95, hr * 0.75, hr * 0.28, t - 2.2);
      }
      shape(cr, st, tone(st, pal::leaf, 0.85), 0.6);
      break;
    case Wear::hood:
      if (f.from_behind) {
        // The back of the hood: the whole head covered, its point falling behind.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, hr * 1.32, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, -hr * 1.25, hr * 0.4);
        cairo_line_to(cr, hr * 1.25, hr * 0.4);
        cairo_line_to(cr, 0, hr * 2.4);
        cairo_close_path(cr);
        shape(cr, st, tone(st, f.robe), 1.0);
        break;
      }
      cairo_new_sub_path(cr);
      // The outer edge goes over the top from one side of the jaw to the other, then down to the
      // shoulders.
      cairo_arc(cr, 0, 0, hr * 1.32, M_PI * 0.8, M_PI * 2.2);
      cairo_line_to(cr, hr * 1.25, hr * 1.3);
      cairo_line_to(cr, hr * 0.7, hr * 0.7);
      // The inner edge runs back the opposite way over the top at 0.85 of the head's radius. The
      // space inside it is left out of the fill, so the face drawn earlier stays visible.
      cairo_arc_negative(cr, 0, 0, hr * 0.85, 0.4 * M_PI * 0 + M_PI * 0.25, M_PI * 0.75);
      cairo_line_to(cr, -hr * 1.25, hr * 1.3);
      cairo_close_path(cr);
      shape(cr, st, tone(st, f.robe), 1.0);
      break;
    case Wear::helmet:
      cairo_new_sub_path(cr);
      // A dome closed by a straight edge at 0.45 hr, below the eye line. It covers the upper face,
      // which is why figure() leaves out hair and features under a helmet.
      cairo_arc(cr, 0, -hr * 0.05, hr * 1.12, M_PI, 2 * M_PI);
      cairo_line_to(cr, hr * 1.12, hr * 0.45);
      cairo_line_to(cr, -hr * 1.12, hr * 0.45);
      cairo_close_path(cr);
      shape(cr, st, st.night ? pal::silver : hex(0xaab2bd), 1.0);
      // The plume.
      cairo_move_to(cr, 0, -hr * 1.1);
      cairo_curve_to(cr, -hr * 0.8, -hr * 2.4, -hr * 2.2, -hr * 2.2, -hr * 2.6, -hr * 1.2);
      cairo_curve_to(cr, -hr * 1.8, -hr * 1.6, -hr * 0.8, -hr * 1.4, hr * 0.3, -hr * 0.9);
      cairo_close_path(cr);
      shape(cr, st, tone(st, pal::crimson, 0.9), 0.8);
      break;
    case Wear::cap:
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0, -hr * 0.2, hr * 1.05, M_PI * 1.05, M_PI * 1.95);
      cairo_close_path(cr);
      shape(cr, st, tone(st, f.robe, 0.9), 0.9);
      cairo_move_to(cr, hr * 0.3, -hr * 1.1);
      cairo_curve_to(cr, hr * 0.8, -hr * 2.2, hr * 1.8, -hr * 2.4, hr * 2.3, -hr * 2.1);
      cairo_curve_to(cr, hr * 1.5, -hr * 1.5, hr * 1.0, -hr * 1.1, hr * 0.8, -hr * 0.9);
      cairo_close_path(cr);
      shape(cr, st, tone(st, pal::crimson, 0.9), 0.7);
      break;
    case Wear::halo:
      // Stroked and not filled, so the head inside the ring remains visible.
      cairo_arc(cr, 0, 0, hr * 1.65, 0, 2 * M_PI);
      set_rgb(cr, st.night ? pal::gold_light : hex(0xe7bd55), 0.8);
      cairo_set_line_width(cr, st.lw(1.6));
      cairo_stroke(cr);
      break;
    case Wear::veil: break;  // drawn behind the head, with the cloak
    case Wear::horns:
      for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, s * hr * 0.4, -hr * 0.8);
        cairo_curve_to(cr, s * hr * 1.0, -hr * 1.6, s * hr * 1.8, -hr * 2.0, s * hr * 2.0, -hr * 2.6);
        cairo_curve_to(cr, s * hr * 1.3, -hr * 2.0, s * hr * 0.9, -hr * 1.6, s * hr * 0.9, -hr * 0.5);
        cairo_close_path(cr);
      }
      shape(cr, st, gold, 0.8);
      break;
    case Wear::mitre:
      path_of(cr, {{-hr * 0.95, -hr * 0.5}, {-hr * 0.8, -hr * 2.3}, {0, -hr * 2.9}, {hr * 0.8, -hr * 2.3},
                   {hr * 0.95, -hr * 0.5}});
      shape(cr, st, gold, 0.9);
      for (int i = 1; i <= 3; ++i) {
        // The bands cross the mitre at 1.1, 1.7 and 2.3 head radii above the centre.
        cairo_move_to(cr, -hr * 0.85, -hr * (0.5 + i * 0.6));
        cairo_line_to(cr, hr * 0.85, -hr * (0.5 + i * 0.6));
      }
      line(cr, st, 0.6);
      break;
    case Wear::bandage:
      rounded_rect(cr, -hr * 1.02, -hr * 0.7, hr * 2.04, hr * 0.5, hr * 0.2);
      shape(cr, st, pal::white, 0.7);
      break;
    case Wear::bare: break;
  }
  cairo_restore(cr);
}

}  // namespace

namespace {

// Copies out the points a scene needs for placing props. The fist value is a scale in the sense of
// the size taken by grip(): a figure 100 tall gives 0.72, so a palm drawn 13 units wide becomes
// about 9.4.
Body body_of(const Rig& r) {
  Body b;
  b.head = r.head;
  b.head_r = r.head_r;
  b.hand_l = r.hand_l;
  b.hand_r = r.hand_r;
  b.chest = r.chest;
  b.lap = r.lap;
  b.feet = r.feet;
  b.fist = r.h * 0.0072;
  return b;
}

}  // namespace

// Gives the same points that figure() returns, without painting, so something that belongs behind
// the figure can be placed first.
Body figure_points(const Figure& f) { return body_of(rig(f)); }

Figure person(Pt at, double h, int facing, Rgb robe) {
  Figure f;
  f.at = at;
  f.h = h;
  f.facing = facing;
  f.robe = robe;
  return f;
}

// The point given is where the hips rest, the same seat point that throne() takes, so both can
// share it.
Figure enthroned(Pt seat, double h, Rgb robe, Wear wear) {
  Figure f = person(seat, h, 0, robe);
  f.pose = Pose::sit;
  f.gown = true;
  f.wear = wear;
  return f;
}

// Paints from back to front: wings, veil and cloak, then body, hair, beard, face, blindfold and
// headwear, and the arms last so that they cross in front of the body. Changing this order changes
// what hides what. The returned points come from the same rig that was drawn.
Body figure(cairo_t* cr, const Style& st, const Figure& f) {
  const Rig r = rig(f);
  const Rgb robe = f.bare_skin ? st.skin : tone(st, f.robe);
  const Rgb legs = f.bare_skin ? st.skin : tone(st, mix(f.robe, st.line, 0.35));
  // The same turn the rig gives the upper body, needed again for parts drawn in their own rotated
  // frames.
  const double a = f.angle + f.lean * (f.facing == 0 ? 1 : f.facing);
  if (f.wings) {
    for (int s = -1; s <= 1; s += 2) {
      const Pt b = r.chest;
      cairo_save(cr);
      cairo_translate(cr, b.x, b.y - 0.08 * f.h);
      cairo_rotate(cr, a);
      // The wing is drawn in the units of a figure 125 tall and scaled to this one, with s
      // mirroring it for the other side. The transform is restored before shape(), so the outline
      // does not grow with the wing.
      cairo_scale(cr, s * f.h / 125, f.h / 125);
      cairo_move_to(cr, 0, 0);
      cairo_curve_to(cr, 20, -30, 45, -44, 62, -40);
      cairo_curve_to(cr, 54, -30, 52, -10, 44, 4);
      cairo_curve_to(cr, 40, 14, 30, 26, 18, 40);
      cairo_curve_to(cr, 16, 26, 8, 14, 0, 10);
      cairo_close_path(cr);
      cairo_restore(cr);
      // A wing colour set on the figure takes priority; otherwise the style's night flag chooses
      // between a cool and a warm pale tone.
      shape(cr, st, f.wing_color ? tone(st, *f.wing_color, 0.85) : st.night ? hex(0xc9d2ea) : hex(0xf3e9d6), 1.0);
      cairo_save(cr);
      cairo_translate(cr, b.x, b.y - 0.08 * f.h);
      cairo_rotate(cr, a);
      cairo_scale(cr, s * f.h / 125, f.h / 125);
      for (int k = 0; k < 3; ++k) {
        cairo_move_to(cr, 10 + k * 4, 4 + k * 6);
        cairo_curve_to(cr, 24 + k * 6, -10 + k * 8, 40 + k * 2, -24 + k * 10, 54 - k * 6, -34 + k * 14);
      }
      cairo_restore(cr);
      line(cr, st, 0.6);
    }
  }
  // Drawn before the body, so the head and shoulders cover its middle and it shows around them.
  if (f.wear == Wear::veil) {
    cairo_save(cr);
    cairo_translate(cr, r.head.x, r.head.y);
    cairo_rotate(cr, a);
    const double hr = r.head_r;
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, hr * 1.25, M_PI * 0.95, M_PI * 2.05);
    cairo_line_to(cr, hr * 1.6, hr * 2.8);
    cairo_line_to(cr, -hr * 1.6, hr * 2.8);
    cairo_close_path(cr);
    cairo_restore(cr);
    shape(cr, st, tone(st, mix(f.robe, pal::white, 0.3), 0.8), 0.9);
  }
  auto cloak = [&] {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, r.sh_l.x - 0.02 * f.h, r.sh_l.y);
    cairo_line_to(cr, r.sh_r.x + 0.02 * f.h, r.sh_r.y);
    // The lower corners are placed relative to the feet and turned with the body, 0.2 h to either
    // side and slightly above the ground.
    const Pt lo_r = add(r.feet, rot({0.2 * f.h, -0.04 * f.h}, a));
    const Pt lo_l = add(r.feet, rot({-0.2 * f.h, -0.04 * f.h}, a));
    cairo_line_to(cr, lo_r.x, lo_r.y);
    cairo_line_to(cr, lo_l.x, lo_l.y);
    cairo_close_path(cr);
    shape(cr, st, tone(st, mix(f.robe, st.line, 0.25)), 1.0);
  };
  // Seen from behind, the cloak hangs over the back instead of behind it.
  if (f.cloak && !f.from_behind) cloak();
  {
    // Legs, torso, neck and head share one silhouette, so the fills cover the outlines where parts
    // meet and no line cuts the neck or hips.
    Silhouette body(cr, st);
    // A gown hides the legs except on a rider, whose legs hang beside the mount. They are added
    // before the torso so that the clothing overlaps their tops.
    if (!f.gown || f.pose == Pose::ride) {
      body.limb(r.leg_b.data(), 3, r.leg_w, legs);
      body.limb(r.leg_a.data(), 3, r.leg_w, legs);
    }
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < r.torso.size(); ++i) {
      if (i == 0)
        cairo_move_to(cr, r.torso[i].x, r.torso[i].y);
      else
        cairo_line_to(cr, r.torso[i].x, r.torso[i].y);
    }
    cairo_close_path(cr);
    body.region(robe);
    // The neck runs 60 % of the way to the head's centre. Head and neck share the skin colour, so
    // they join without a seam.
    body.limb({r.neck, lerp(r.neck, r.head, 0.6)}, r.head_r * 0.9, st.skin);
    ellipse(cr, r.head, r.head_r, r.head_r * 1.08, a);
    body.region(st.skin);
    body.draw();
  }
  if (f.cloak && f.from_behind) cloak();
  // Hair, or the shade of a face turned away, keeps the head readable when small.
  if (f.wear != Wear::hood && f.wear != Wear::helmet) {
    cairo_save(cr);
    cairo_translate(cr, r.head.x, r.head.y);
    cairo_rotate(cr, a);
    cairo_new_sub_path(cr);
    const double hr = r.head_r;
    if (f.from_behind) {
      // The back of the head: all hair, falling to the shoulders when long.
      cairo_arc(cr, 0, -hr * 0.02, hr * 1.04, 0, 2 * M_PI);
      if (f.long_hair) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, -hr * 1.0, 0);
        cairo_line_to(cr, hr * 1.0, 0);
        cairo_line_to(cr, hr * 1.15, hr * 2.1);
        cairo_line_to(cr, -hr * 1.15, hr * 2.1);
      }
    } else if (f.long_hair && head_facing(f) != 0) {
      // In profile the hair falls down the back, clear of the face.
      cairo_scale(cr, head_facing(f), 1);
      // The arc covers the crown and the back of a head looking towards +x; the mirroring above
      // turns it for the other side.
      cairo_arc(cr, 0, 0, hr * 1.05, M_PI * 0.75, M_PI * 1.85);
      cairo_curve_to(cr, 0, -hr * 0.5, -hr * 0.3, hr * 0.1, -hr * 0.3, hr * 0.6);
      cairo_line_to(cr, -hr * 0.35, hr * 2.0);
      cairo_line_to(cr, -hr * 1.2, hr * 2.0);
    } else if (f.long_hair) {
      // Hair falling to the shoulders round a face left clear.
      cairo_arc(cr, 0, 0, hr * 1.1, M_PI * 0.85, M_PI * 2.15);
      cairo_line_to(cr, hr * 1.15, hr * 1.9);
      cairo_line_to(cr, hr * 0.72, hr * 1.9);
      cairo_line_to(cr, hr * 0.8, 0);
      // Runs back over the top inside the outer arc, so the face is left open between the two
      // falls of hair.
      cairo_arc_negative(cr, 0, 0, hr * 0.8, 0, M_PI);
      cairo_line_to(cr, -hr * 0.72, hr * 1.9);
      cairo_line_to(cr, -hr * 1.15, hr * 1.9);
    } else if (head_facing(f) == 0) {
      cairo_arc(cr, 0, 0, hr, M_PI * 1.02, M_PI * 1.98);
      cairo_curve_to(cr, hr * 0.6, -hr * 0.45, -hr * 0.6, -hr * 0.45, -hr, -hr * 0.05);
    } else {
      cairo_scale(cr, head_facing(f), 1);
      // Short hair in profile covers the top and back of the head and leaves the front clear.
      cairo_arc(cr, 0, 0, hr, M_PI * 0.55, M_PI * 1.85);
      cairo_curve_to(cr, -hr * 0.1, -hr * 0.5, -hr * 0.3, hr * 0.2, -hr * 0.2, hr);
    }
    cairo_close_path(cr);
    cairo_restore(cr);
    // Fully opaque from behind, where no skin should show through, and slightly translucent
    // otherwise.
    set_rgb(cr, st.night ? hex(0x8a6a3a) : hex(0x6b4a2a), f.from_behind ? 1.0 : 0.9);
    cairo_fill(cr);
  }
  if (!f.from_behind) {
    cairo_save(cr);
    cairo_translate(cr, r.head.x, r.head.y);
    cairo_rotate(cr, a);
    const double hr = r.head_r;
    // The beard is drawn before the features, so the mouth lies on top of it.
    if (f.beard) {
      cairo_new_sub_path(cr);
      cairo_move_to(cr, -hr * 0.85, hr * 0.15);
      cairo_curve_to(cr, -hr * 0.8, hr * 1.6, -hr * 0.2, hr * 2.4, 0, hr * 2.5);
      cairo_curve_to(cr, hr * 0.2, hr * 2.4, hr * 0.8, hr * 1.6, hr * 0.85, hr * 0.15);
      cairo_curve_to(cr, hr * 0.4, hr * 0.6, -hr * 0.4, hr * 0.6, -hr * 0.85, hr * 0.15);
      cairo_close_path(cr);
      shape(cr, st, hex(0xf4f1ea), 0.7);
    }
    // Below a height of 40 the head's radius is under about 3.1 units, and the features are left
    // out.
    if (f.wear != Wear::helmet && f.h >= 40) face(cr, st, f, hr);
    cairo_restore(cr);
  }
  if (f.blindfold) {
    // A broad band over the eyes, cooler than the skin and outlined, knotted at
    // the side with its two ends hanging: it reads as cloth at every size.
    cairo_save(cr);
    cairo_translate(cr, r.head.x, r.head.y);
    cairo_rotate(cr, a);
    const double hr = r.head_r;
    // In profile the knot goes to the back of the head, opposite to the way the face looks; facing
    // the viewer it goes to the right.
    const int side = head_facing(f) == 0 ? 1 : -head_facing(f);
    const Rgb cloth = hex(0xeef0f4);
    for (int k = 0; k < 2; ++k) {
      cairo_new_sub_path(cr);
      // Two hanging ends from the same knot. The second swings further out and ends a little
      // higher, so both remain visible.
      cairo_move_to(cr, side * hr * 0.95, -hr * 0.2);
      cairo_curve_to(cr, side * hr * (1.5 + k * 0.2), hr * 0.2, side * hr * (1.3 + k * 0.6), hr * 0.9,
                     side * hr * (1.6 + k * 0.5), hr * (1.5 - k * 0.2));
      cairo_line_to(cr, side * hr * (1.25 + k * 0.5), hr * (1.55 - k * 0.2));
      cairo_curve_to(cr, side * hr * (1.0 + k * 0.5), hr * 0.9, side * hr * 1.1, hr * 0.3, side * hr * 0.8, hr * 0.05);
      cairo_close_path(cr);
      shape(cr, st, cloth, 0.8);
    }
    // The band reaches from 0.48 hr above the head's centre to 0.14 hr below it, which covers the
    // eye line at 0.04 hr above. The eyes themselves are skipped in face() when there is a
    // blindfold.
    rounded_rect(cr, -hr * 1.1, -hr * 0.48, hr * 2.2, hr * 0.62, hr * 0.22);
    shape(cr, st, cloth, 1.0);
    cairo_arc(cr, side * hr * 1.0, -hr * 0.17, hr * 0.26, 0, 2 * M_PI);
    shape(cr, st, cloth, 0.8);
    cairo_move_to(cr, -hr * 0.9, -hr * 0.17);
    cairo_line_to(cr, hr * 0.9, -hr * 0.17);
    set_rgb(cr, st.line, 0.45);
    cairo_set_line_width(cr, st.lw(0.5));
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  headwear(cr, st, f, r);
  {
    Silhouette arms(cr, st);
    // A little lighter than the robe, so an arm crossing the body can be told from it.
    const Rgb sleeve = f.bare_skin ? st.skin : tone(st, mix(f.robe, pal::white, 0.12));
    arms.limb({r.sh_l, r.el_l, r.hand_l}, r.arm_w, sleeve);
    arms.limb({r.sh_r, r.el_r, r.hand_r}, r.arm_w, sleeve);
    // An open hand rather than a ball: the palm drawn out along the forearm,
    // the thumb set off to the side nearer the body.
    for (int k = 0; k < 2; ++k) {
      const Pt h = k ? r.hand_r : r.hand_l, e = k ? r.el_r : r.el_l;
      const double along = std::atan2(h.y - e.y, h.x - e.x);
      // The palm's centre is pushed past the wrist in the direction of the forearm, and its
      // ellipse is turned the same way, so the hand continues the arm.
      const Pt tip = add(h, rot({r.arm_w * 0.22, 0}, along));
      ellipse(cr, tip, r.arm_w * 0.72, r.arm_w * 0.5, along);
      arms.region(st.skin);
      const double in = (h.x < r.neck.x) == (std::cos(along) > 0) ? 1 : -1;
      ellipse(cr, add(h, rot({r.arm_w * 0.05, in * r.arm_w * 0.45}, along)), r.arm_w * 0.32, r.arm_w * 0.2,
              along + in * 0.7);
      arms.region(st.skin);
    }
    arms.draw();
  }
  return body_of(r);
}

// Gathers the whole crowd in one silhouette, so neighbours overlap as a single mass. Later figures
// cover earlier ones, and n = 0 draws nothing.
void crowd(cairo_t* cr, const Style& st, double x0, double x1, double y, double h, int n, Rgb tint) {
  Silhouette s(cr, st, 1.0);
  for (int i = 0; i < n; ++i) {
    // A single figure stands in the middle; the spacing formula would divide by zero for n = 1.
    const double x = n == 1 ? (x0 + x1) / 2 : x0 + (x1 - x0) * i / (n - 1);
    // A fixed pattern instead of random heights, so a scene comes out the same on every run. The
    // remainder goes 0, 1, 2 and repeats, raising figures by 0, 0.06 h and 0.12 h. The shoulders
    // still start at a common base, so a raised figure is not left floating.
    const double yy = y - ((i * 7) % 3) * h * 0.06;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x - h * 0.28, y + h * 0.2);
    cairo_curve_to(cr, x - h * 0.28, yy - h * 0.25, x + h * 0.28, yy - h * 0.25, x + h * 0.28, y + h * 0.2);
    cairo_close_path(cr);
    // Alternating shades keep neighbouring figures apart.
    s.region(tone(st, i % 2 ? tint : mix(tint, st.line, 0.2)));
    ellipse(cr, {x, yy - h * 0.38}, h * 0.17, h * 0.19);
    s.region(st.skin);
  }
  s.draw();
}

// The cloud is painted after the arm so that it hides where the sleeve begins. The hand point
// comes back unchanged, ready to be passed on to a function that puts something in it.
Pt hand_from_cloud(cairo_t* cr, const Style& st, Pt c, int side, Pt hand) {
  const Pt wrist{c.x + side * 6, c.y + 2};
  // The sleeve and the heel of the hand; the fingers are closed over whatever
  // the scene puts in it (grip, cup_in_hand, coin_in_hand).
  tube(cr, st, {wrist, lerp(wrist, hand, 0.55), hand}, 10, pal::white, 1.1);
  ellipse(cr, hand, 6, 5.5);
  shape(cr, st, st.skin, 1.1);
  cloud(cr, st, c, 34, 18);
  return hand;
}

// Draws a closed fist over an object that is already there, so it must be called after the object.
// The size scales the context and must be above zero.
void grip(cairo_t* cr, const Style& st, Pt at, double angle, double size) {
  cairo_save(cr);
  cairo_translate(cr, at.x, at.y);
  cairo_rotate(cr, angle);
  cairo_scale(cr, size, size);
  // The pen is scaled with the hand, so this factor offsets it for large hands: at size 2 it is
  // 0.5, and 1.1 x 0.5 x 2 is again 1.1 on the page. For small hands it is capped at 1, so at size
  // 0.7 the outline thins to 0.77.
  const double o = 1 / std::max(0.35, size);  // the outline keeps the deck's weight
  rounded_rect(cr, -7, -6, 13, 12, 4);
  shape(cr, st, st.skin, 1.1 * std::min(1.0, o));
  // The fingers' folds and the thumb over them.
  for (int i = 1; i < 3; ++i) {
    cairo_move_to(cr, -7, -6 + i * 4);
    cairo_line_to(cr, 0, -6 + i * 4);
  }
  line(cr, st, 0.7 * std::min(1.3, o));
  ellipse(cr, {2.5, -4.5}, 4.5, 2.2, -0.3);
  shape(cr, st, st.skin, 0.9 * std::min(1.0, o));
  cairo_restore(cr);
}

Pt cup_in_hand(cairo_t* cr, const Style& st, Pt hand, double h, double fist, double angle) {
  // The stem runs from 0.04 h to 0.34 h below the cup's middle; the hand closes
  // round it just under the knop.
  const Pt c = add(hand, rot({0, -h * 0.24}, angle));
  symbol(cr, st, Suit::cups, c, h, angle);
  grip(cr, st, hand, angle, fist);
  // Returns a point 0.46 h above the cup's middle along the same axis, 0.7 h from the hand, for
  // things that rise from or fall into the cup.
  return add(c, rot({0, -h * 0.46}, angle));
}

Pt coin_in_hand(cairo_t* cr, const Style& st, Pt hand, double h, double fist, int side) {
  // The coin stands above the hand, and its centre is what the caller gets back. It is drawn first
  // so that the fingers and thumb can overlap its rim.
  const Pt c{hand.x, hand.y - h * 0.42};
  symbol(cr, st, Suit::pentacles, c, h);
  // The fingers under the rim and the thumb laid over its face.
  cairo_save(cr);
  cairo_translate(cr, hand.x, hand.y);
  // The side mirrors the hand and should be 1 or -1.
  cairo_scale(cr, fist * side, fist);
  rounded_rect(cr, -7, -4, 14, 8, 4);
  shape(cr, st, st.skin, 1.0);
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(cr, i * 3.5, -4);
    cairo_line_to(cr, i * 3.5, 0);
  }
  line(cr, st, 0.6);
  ellipse(cr, {-5.5, -7}, 2.4, 4.6, 0.35);
  shape(cr, st, st.skin, 0.9);
  cairo_restore(cr);
  return c;
}

void sword_in_hand(cairo_t* cr, const Style& st, Pt hand, Pt tip, double fist) {
  // The grip's middle lies 0.14 of the sword's length above the pommel.
  const Pt foot = lerp(tip, hand, 1 / 0.86);
  rod_in_hand(cr, st, Suit::swords, hand, foot, tip, fist);
}

void rod_in_hand(cairo_t* cr, const Style& st, Suit suit, Pt hand, Pt foot, Pt tip, double fist) {
  rod(cr, st, suit, foot, tip);
  // The angle matches the one rod() uses, so the fist turns with the shaft: 0 for an upright rod,
  // positive when it leans right.
  grip(cr, st, hand, std::atan2(tip.x - foot.x, foot.y - tip.y), fist);
}

// ---- Animals ---------------------------------------------------------------

namespace {

// Proportions of an animal as fractions of its body size. The head width also serves as the
// thickness of the neck, except for a horse, whose neck has a fixed one.
struct Build {
  double thick, leg, neck, head, head_w;
  double neck_angle;  // radians above the horizontal
};

Build build_of(Kind k) {
  switch (k) {
    case Kind::horse: return {0.36, 0.6, 0.42, 0.34, 0.15, 1.0};
    case Kind::dog: return {0.36, 0.32, 0.2, 0.3, 0.2, 0.9};
    case Kind::wolf: return {0.36, 0.34, 0.22, 0.36, 0.2, 0.6};
    case Kind::lion: return {0.44, 0.36, 0.16, 0.32, 0.28, 0.5};
    case Kind::cat: return {0.3, 0.4, 0.12, 0.28, 0.26, 1.0};
    case Kind::rabbit: return {0.5, 0.2, 0.06, 0.3, 0.26, 0.9};
    case Kind::bull: return {0.5, 0.38, 0.16, 0.34, 0.3, 0.25};
    case Kind::sphinx: return {0.4, 0.1, 0.2, 0.36, 0.3, 1.4};
  }
  // Reached for a value outside the named kinds, which then gets middling proportions.
  return {0.35, 0.5, 0.3, 0.3, 0.2, 0.8};
}

}  // namespace

namespace {

// A rabbit crouched on the ground: the round haunch, the small head with its
// two long ears laid back, the puff of a tail. Drawn apart from the other
// beasts, whose long bodies on legs would make it a pig.
void rabbit(cairo_t* cr, const Style& st, const Beast& b) {
  // Built in a frame standing on b.at and looking towards +x, mirrored by the facing. The
  // coat-coloured parts share one silhouette; tail, eye and nose come afterwards so that they lie
  // on top.
  const double L = b.size;
  const Rgb coat = tone(st, b.coat, 0.85);
  cairo_save(cr);
  cairo_translate(cr, b.at.x, b.at.y);
  cairo_scale(cr, b.facing, 1);
  Silhouette s(cr, st);
  ellipse(cr, {-0.08 * L, -0.26 * L}, 0.36 * L, 0.25 * L, -0.15);
  s.region(coat);
  ellipse(cr, {-0.22 * L, -0.22 * L}, 0.24 * L, 0.22 * L);
  s.region(coat);
  ellipse(cr, {0.3 * L, -0.46 * L}, 0.17 * L, 0.14 * L, 0.2);
  s.region(coat);
  ellipse(cr, {0.16 * L, -0.74 * L}, 0.055 * L, 0.24 * L, -0.5);
  s.region(coat);
  ellipse(cr, {0.24 * L, -0.76 * L}, 0.055 * L, 0.24 * L, -0.3);
  s.region(coat);
  ellipse(cr, {0.26 * L, -0.05 * L}, 0.12 * L, 0.05 * L);
  s.region(coat);
  s.draw();
  ellipse(cr, {-0.46 * L, -0.3 * L}, 0.09 * L, 0.09 * L);
  shape(cr, st, pal::white, 0.8);
  // The eye and nose have a minimum radius, so they do not vanish on a small animal.
  cairo_arc(cr, 0.34 * L, -0.5 * L, std::max(0.6, 0.035 * L), 0, 2 * M_PI);
  set_rgb(cr, st.line);
  cairo_fill(cr);
  cairo_arc(cr, 0.46 * L, -0.44 * L, std::max(0.5, 0.03 * L), 0, 2 * M_PI);
  set_rgb(cr, pal::rose);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

// Draws an animal standing on b.at and returns the point on its back where a rider sits, which
// matches the hip point of the riding pose. The far legs go down first, then tail, near legs,
// body, neck and head as one silhouette, with details on top.
Pt beast(cairo_t* cr, const Style& st, const Beast& b) {
  if (b.kind == Kind::rabbit) {
    rabbit(cr, st, b);
    return {b.at.x, b.at.y - 0.5 * b.size};
  }
  const double L = b.size;
  const Build k = build_of(b.kind);
  // The sphinx lies down whatever gait was asked for.
  const bool lying = b.gait == Gait::lie || b.kind == Kind::sphinx;
  const double leg = lying ? L * 0.06 : b.gait == Gait::howl ? L * 0.1 : L * k.leg;
  // The height of the body's centre line. Using 0.45 of the thickness and not half sinks the belly
  // slightly over the tops of the legs. For a horse of size 100 the legs are 60 and the body 36
  // thick, so the line lies at -76.2.
  const double by = -(leg + L * k.thick * 0.45);
  const Pt rear{-0.34 * L, by}, front{0.32 * L, by - 0.02 * L};
  double tilt = 0;
  // A negative angle lifts the front, because the body looks towards +x in this frame: 0.55
  // radians is about 31 degrees.
  if (b.gait == Gait::rear) tilt = -0.55;
  // A dog or wolf bays sitting on its haunches: the rump lowered to the ground,
  // the forelegs straight, the body raised towards the sky.
  const bool sitting = b.gait == Gait::howl;
  if (sitting) tilt = -0.42;
  const Rgb coat = tone(st, b.coat, 0.85);
  const Rgb dark = mix(coat, st.line, 0.25);
  cairo_save(cr);
  cairo_translate(cr, b.at.x, b.at.y);
  cairo_scale(cr, b.facing, 1);
  // Turn about the hind feet when rearing.
  cairo_translate(cr, rear.x, 0);
  cairo_rotate(cr, tilt);
  cairo_translate(cr, -rear.x, 0);
  const double lw = L * (b.kind == Kind::horse ? 0.1 : 0.11);
  // Called twice, once for the far pair in the darker colour and once for the near pair. The
  // sideways offset keeps one pair from hiding the other.
  auto legs = [&](bool near, Silhouette& s, Rgb c) {
    const double off = near ? 0.04 * L : -0.04 * L;
    // Hind leg, front leg; each with a knee.
    Pt h0{rear.x + off, by + 0.05 * L}, f0{front.x - 0.02 * L + off, by + 0.05 * L};
    Pt hk, hf, fk, ff;
    if (lying) {
      hk = {h0.x + 0.1 * L, -0.04 * L};
      hf = {h0.x + 0.25 * L, -0.03 * L};
      fk = {f0.x + 0.1 * L, -0.04 * L};
      ff = {f0.x + 0.3 * L, -0.03 * L};
    } else if (sitting) {
      // In the turned frame the ground is a slope and "straight down" leans back.
      const double T = std::tan(-tilt);
      auto ground_at = [&](double x) { return (x - rear.x) * T; };
      hk = {h0.x + 0.16 * L, by + 0.22 * L};
      hf = {h0.x + 0.24 * L, ground_at(h0.x + 0.24 * L)};
      // The page's downward direction expressed in the turned frame, so the forelegs come out
      // vertical when drawn.
      const Pt d{std::sin(tilt), std::cos(tilt)};
      const Pt top{f0.x + (near ? 0.04 : -0.02) * L, f0.y};
      // The distance from the shoulder along d to the ground line, found by putting top + reach *
      // d into the ground equation. The divisor equals 1 / cos(tilt), so it cannot be zero for
      // this tilt.
      const double reach = (T * (top.x - rear.x) - top.y) / (d.y - T * d.x);
      fk = {top.x + d.x * reach * 0.5 + 0.02 * L, top.y + d.y * reach * 0.5};
      ff = {top.x + d.x * reach, top.y + d.y * reach};
    } else if (b.gait == Gait::rear) {
      hk = {h0.x - 0.05 * L, -leg * 0.5};
      hf = {h0.x + (near ? 0.05 : -0.06) * L, 0};
      fk = {f0.x + 0.2 * L, by + 0.1 * L + (near ? 0 : 0.06 * L)};
      ff = {f0.x + 0.12 * L, by + 0.34 * L};
    } else if (b.gait == Gait::gallop) {
      // In a gallop hind legs stretch back and forelegs forward, and the feet stay above y = 0, so
      // the animal is clear of the ground.
      hk = {h0.x - 0.1 * L, -leg * 0.45};
      hf = {h0.x - (near ? 0.32 : 0.22) * L, -leg * 0.2};
      fk = {f0.x + 0.16 * L, -leg * 0.55};
      ff = {f0.x + (near ? 0.3 : 0.22) * L, -leg * 0.3};
    } else if (b.gait == Gait::walk) {
      // The near and far legs get opposite signs, so the two pairs are at opposite points of the
      // step, and the near forefoot is lifted.
      const double s = near ? 1 : -1;
      hk = {h0.x - 0.02 * L + s * 0.04 * L, -leg * 0.5};
      hf = {h0.x + s * 0.1 * L, 0};
      fk = {f0.x + s * 0.06 * L, -leg * 0.5};
      ff = {f0.x - s * 0.06 * L + (near ? 0.1 * L : 0), near ? -leg * 0.12 : 0};
    } else {
      hk = {h0.x - 0.03 * L, -leg * 0.5};
      hf = {h0.x + (near ? 0.02 : -0.02) * L, 0};
      fk = {f0.x + 0.01 * L, -leg * 0.5};
      ff = {f0.x + (near ? 0.02 : -0.02) * L, 0};
    }
    s.limb({h0, hk, hf}, lw, c);
    s.limb({f0, fk, ff}, lw * 0.9, c);
  };
  {
    // Drawn as a silhouette of its own before the rest, so the body and near legs cover it.
    Silhouette far(cr, st);
    legs(false, far, dark);
    far.draw();
  }
  // Tail.
  Pt tail[3];
  switch (b.kind) {
    case Kind::horse: tail[0] = {rear.x - 0.1 * L, by - 0.08 * L}, tail[1] = {rear.x - 0.28 * L, by + 0.05 * L}, tail[2] = {rear.x - 0.26 * L, by + 0.5 * L}; break;
    case Kind::dog: tail[0] = {rear.x - 0.08 * L, by - 0.05 * L}, tail[1] = {rear.x - 0.22 * L, by - 0.2 * L}, tail[2] = {rear.x - 0.18 * L, by - 0.38 * L}; break;
    case Kind::wolf: tail[0] = {rear.x - 0.08 * L, by}, tail[1] = {rear.x - 0.25 * L, by + 0.12 * L}, tail[2] = {rear.x - 0.34 * L, by + 0.3 * L}; break;
    case Kind::cat: tail[0] = {rear.x - 0.08 * L, by}, tail[1] = {rear.x - 0.3 * L, by - 0.1 * L}, tail[2] = {rear.x - 0.26 * L, by - 0.45 * L}; break;
    case Kind::sphinx: tail[0] = {rear.x - 0.08 * L, by}, tail[1] = {rear.x - 0.3 * L, by + 0.02 * L}, tail[2] = {rear.x - 0.3 * L, by - 0.26 * L}; break;
    default: tail[0] = {rear.x - 0.06 * L, by}, tail[1] = {rear.x - 0.28 * L, by + 0.05 * L}, tail[2] = {rear.x - 0.36 * L, by - 0.12 * L}; break;
  }
  Silhouette s(cr, st);
  if (b.kind != Kind::rabbit) {
    const double tw = b.kind == Kind::horse ? 0.09 * L : b.kind == Kind::wolf ? 0.14 * L : 0.05 * L;
    // The tail goes in before the body, whose fill then hides where it is attached.
    s.limb(tail, 3, tw, b.kind == Kind::horse ? dark : coat);
  }
  legs(true, s, coat);
  // The trunk is one thick stroke, so its round ends reach half the thickness beyond rear and
  // front and form the rump and chest.
  s.limb({rear, front}, L * k.thick, coat);
  // Neck and head.
  const double na = b.gait == Gait::howl ? 1.25 : k.neck_angle;
  const Pt neck0{front.x, front.y - L * k.thick * 0.1};
  const double neck_len = L * k.neck * (b.gait == Gait::howl ? 0.9 : 1.2);
  const Pt poll{neck0.x + std::cos(na) * neck_len, neck0.y - std::sin(na) * neck_len - L * 0.05};
  s.limb({neck0, poll}, L * (b.kind == Kind::horse ? 0.2 : k.head_w), coat);
  // The angle of the head, positive for a muzzle that points down. For a howling dog or wolf it is
  // -0.9, and the body's tilt of -0.42 adds to it, so the muzzle points about 76 degrees above the
  // horizon.
  const double ha = b.kind == Kind::horse ? 0.95 : b.gait == Gait::howl ? -0.9 : 0.25;
  const Pt muzzle{poll.x + std::cos(ha) * L * k.head * 0.8, poll.y + std::sin(ha) * L * k.head * 0.8};
  if (b.kind == Kind::sphinx) {
    // A woman's head in a striped headdress.
    ellipse(cr, poll, L * 0.12, L * 0.14);
    s.region(st.skin);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, poll.x - L * 0.15, poll.y + L * 0.22);
    cairo_line_to(cr, poll.x - L * 0.14, poll.y - L * 0.08);
    cairo_curve_to(cr, poll.x - L * 0.1, poll.y - L * 0.2, poll.x + L * 0.1, poll.y - L * 0.2, poll.x + L * 0.14,
                   poll.y - L * 0.08);
    cairo_line_to(cr, poll.x + L * 0.15, poll.y + L * 0.22);
    cairo_line_to(cr, poll.x + L * 0.1, poll.y + L * 0.02);
    cairo_line_to(cr, poll.x - L * 0.1, poll.y + L * 0.02);
    cairo_close_path(cr);
    s.region(mix(coat, st.line, 0.15));
    // The lion's forepaws stretched out before her, the round haunch behind.
    ellipse(cr, {front.x + 0.34 * L, -0.035 * L}, 0.08 * L, 0.04 * L);
    s.region(coat);
    ellipse(cr, {rear.x + 0.02 * L, by - 0.06 * L}, 0.22 * L, 0.26 * L);
    s.region(coat);
  } else {
    s.limb({poll, muzzle}, L * k.head_w * (b.kind == Kind::horse ? 0.85 : 1.0), coat);
    if (b.kind == Kind::horse || b.kind == Kind::dog || b.kind == Kind::wolf || b.kind == Kind::cat ||
        b.kind == Kind::rabbit) {
      const double el = b.kind == Kind::rabbit ? 0.34 * L : b.kind == Kind::horse ? 0.1 * L : 0.12 * L;
      const Pt ear{poll.x - 0.03 * L, poll.y - el - L * k.head_w * 0.3};
      if (b.kind == Kind::dog) {
        // A dog's ear hangs down in the darker tone, while the other eared kinds get an upright
        // triangle.
        s.limb({{poll.x - 0.02 * L, poll.y - 0.05 * L}, {poll.x - 0.09 * L, poll.y + 0.1 * L}}, 0.08 * L, dark);
      } else {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, poll.x - 0.07 * L, poll.y - L * k.head_w * 0.2);
        cairo_line_to(cr, ear.x, ear.y);
        cairo_line_to(cr, poll.x + 0.05 * L, poll.y - L * k.head_w * 0.25);
        cairo_close_path(cr);
        s.region(coat);
      }
    }
  }
  if (b.kind == Kind::lion) {
    // The mane: a shaggy mass of locks over the neck and shoulders, fuller
    // behind the head than before it, with the face set in its front.
    s.draw();
    const Pt mc{lerp(poll, muzzle, 0.1).x - 0.06 * L, poll.y + 0.04 * L};
    Silhouette mane(cr, st, 1.0);
    const Rgb mane_c = tone(st, hex(0x9a5a1e), 0.95);
    for (int i = 0; i < 11; ++i) {
      // Eleven locks run from below the chin round behind the head to the top of the brow, leaving
      // the front open for the face.
      const double t = M_PI * (0.35 + 1.45 * i / 10.0);
      // The remainder goes 0, 2, 1 and repeats, giving radii of 0.17 L, 0.22 L and 0.195 L, so the
      // edge is ragged but the same on each run.
      const double rr = L * (0.17 + 0.05 * ((i * 5) % 3) / 2.0);
      // Locks behind the head, where the cosine is negative, are pushed back by up to 0.1 L; those
      // in front are not moved.
      const double back = std::max(0.0, -std::cos(t)) * 0.1 * L;
      ellipse(cr, {mc.x + std::cos(t) * rr - back, mc.y + std::sin(t) * rr * 1.15}, L * 0.1, L * 0.13, t);
      mane.region(mane_c);
    }
    ellipse(cr, {mc.x - 0.04 * L, mc.y + 0.04 * L}, L * 0.2, L * 0.24);
    mane.region(mane_c);
    mane.draw();
    for (int i = 0; i < 6; ++i) {
      const double t = M_PI * (0.6 + 0.9 * i / 5.0);
      cairo_move_to(cr, mc.x + std::cos(t) * L * 0.14, mc.y + std::sin(t) * L * 0.16);
      cairo_curve_to(cr, mc.x + std::cos(t + 0.2) * L * 0.2, mc.y + std::sin(t + 0.2) * L * 0.22,
                     mc.x + std::cos(t - 0.1) * L * 0.24, mc.y + std::sin(t - 0.1) * L * 0.27,
                     mc.x + std::cos(t + 0.1) * L * 0.27, mc.y + std::sin(t + 0.1) * L * 0.3);
    }
    line(cr, st, 0.6);
    Silhouette face(cr, st);
    face.limb({poll, muzzle}, L * k.head_w, coat);
    face.draw();
    // The tuft at the end of the tail.
    ellipse(cr, tail[2], L * 0.05, L * 0.07);
    shape(cr, st, mane_c, 0.9);
  } else {
    s.draw();
  }
  if (b.kind == Kind::sphinx) {
    // The stripes of her headdress and the tuft of her lion's tail.
    for (int i = 0; i < 3; ++i) {
      const double x = poll.x - L * 0.13 + i * L * 0.03;
      cairo_move_to(cr, x, poll.y + L * 0.02);
      cairo_line_to(cr, x - L * 0.01, poll.y + L * 0.2);
      const double x2 = poll.x + L * 0.13 - i * L * 0.03;
      cairo_move_to(cr, x2, poll.y + L * 0.02);
      cairo_line_to(cr, x2 + L * 0.01, poll.y + L * 0.2);
    }
    line(cr, st, 0.6);
    ellipse(cr, tail[2], L * 0.05, L * 0.07);
    shape(cr, st, dark, 0.8);
  }
  if (b.kind == Kind::horse) {
    // Mane along the neck.
    cairo_move_to(cr, neck0.x - 0.06 * L, neck0.y - 0.1 * L);
    cairo_line_to(cr, poll.x - 0.03 * L, poll.y - 0.04 * L);
    set_rgb(cr, dark);
    cairo_set_line_width(cr, 0.06 * L);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  }
  if (b.kind == Kind::bull) {
    // The bull's long horns sweeping up and forward, pale against the coat,
    // and the hump of his shoulders.
    for (int sgn = -1; sgn <= 1; sgn += 2) {
      // The horns are drawn after the head, one subpath at a time, so their pale fill and outline
      // stand over the coat.
      const Pt base{poll.x + sgn * 0.04 * L, poll.y - 0.05 * L};
      const double hs = 1.7;
      cairo_new_sub_path(cr);
      cairo_move_to(cr, base.x - 0.04 * L * hs, base.y);
      cairo_curve_to(cr, base.x - 0.12 * L * hs, base.y - 0.12 * L * hs, base.x + 0.02 * L * hs,
                     base.y - 0.26 * L * hs, base.x + 0.12 * L * hs, base.y - 0.3 * L * hs);
      cairo_curve_to(cr, base.x + 0.06 * L * hs, base.y - 0.22 * L * hs, base.x - 0.02 * L * hs,
                     base.y - 0.12 * L * hs, base.x + 0.05 * L * hs, base.y + 0.01 * L);
      cairo_close_path(cr);
      shape(cr, st, hex(0xefe6d2), 0.8);
    }
    ellipse(cr, {front.x - 0.06 * L, by - L * k.thick * 0.42}, L * 0.14, L * 0.08, -0.2);
    shape(cr, st, coat, 0.9);
    ellipse(cr, tail[2], L * 0.04, L * 0.06);
    shape(cr, st, dark, 0.8);
  }
  // The eye.
  if (b.kind != Kind::sphinx) {
    // Placed 22 % of the way from the top of the neck to the muzzle, so it follows the head's
    // angle.
    const Pt eye = lerp(poll, muzzle, 0.22);
    cairo_arc(cr, eye.x, eye.y - L * 0.02, std::max(0.6, L * 0.018), 0, 2 * M_PI);
    set_rgb(cr, st.line);
    cairo_fill(cr);
  }
  // The rider's seat, in scene units.
  double sx = (rear.x + front.x) / 2 + 0.05 * L, sy = by - L * k.thick * 0.45;
  cairo_user_to_device(cr, &sx, &sy);
  cairo_restore(cr);
  cairo_device_to_user(cr, &sx, &sy);
  return {sx, sy};
}

// The shape is designed about 20 units wide and scaled to the span, then outlined after the
// restore so the line weight does not depend on the size. The facing should be 1 or -1.
void bird(cairo_t* cr, const Style& st, Pt at, double span, bool perched, int facing, Rgb c) {
  cairo_save(cr);
  cairo_translate(cr, at.x, at.y);
  cairo_scale(cr, facing * span / 20, span / 20);
  cairo_new_sub_path(cr);
  // A perched bird is made of body, head, beak and tail as subpaths of one path, painted together;
  // in flight it is a single pair of wings.
  if (perched) {
    ellipse(cr, {0, 0}, 6, 4, -0.3);
    ellipse(cr, {5, -4}, 2.6, 2.6);
    cairo_move_to(cr, 7, -4.5);
    cairo_line_to(cr, 10, -3.5);
    cairo_line_to(cr, 7, -3);
    cairo_close_path(cr);
    cairo_move_to(cr, -5, 1);
    cairo_line_to(cr, -11, 4);
    cairo_line_to(cr, -5, -2);
    cairo_close_path(cr);
  } else {
    cairo_move_to(cr, -10, -2);
    cairo_curve_to(cr, -6, -6, -2, -5, 0, 0);
    cairo_curve_to(cr, 2, -5, 6, -6, 10, -2);
    cairo_curve_to(cr, 6, -3, 2, -1, 0, 2.5);
    cairo_curve_to(cr, -2, -1, -6, -3, -10, -2);
    cairo_close_path(cr);
  }
  cairo_restore(cr);
  shape(cr, st, tone(st, c, 0.9), 0.8);
}

// Designed 20 units long with the head towards +x at angle 0, and outlined in the caller's own
// transform.
void fish(cairo_t* cr, const Style& st, Pt at, double len, double angle, Rgb c) {
  cairo_save(cr);
  cairo_translate(cr, at.x, at.y);
  cairo_rotate(cr, angle);
  cairo_scale(cr, len / 20, len / 20);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 10, 0);
  cairo_curve_to(cr, 5, -6, -4, -5, -6, 0);
  cairo_line_to(cr, -11, -4);
  cairo_line_to(cr, -10, 0);
  cairo_line_to(cr, -11, 4);
  cairo_line_to(cr, -6, 0);
  cairo_curve_to(cr, -4, 5, 5, 6, 10, 0);
  cairo_close_path(cr);
  cairo_restore(cr);
  shape(cr, st, tone(st, c, 0.9), 0.9);
  // The eye is placed after the restore, so its position is worked out by hand: 0.3 of the length
  // towards the head, then raised straight up the page whatever the angle.
  cairo_arc(cr, at.x + std::cos(angle) * len * 0.3, at.y + std::sin(angle) * len * 0.3 - len * 0.04, len * 0.05, 0,
            2 * M_PI);
  set_rgb(cr, st.line);
  cairo_fill(cr);
}

void serpent(cairo_t* cr, const Style& st, std::initializer_list<Pt> pts, double width, Rgb c) {
  tube(cr, st, pts, width, tone(st, c, 0.9), 1.0);
  // The last point is the head, so the list needs at least one entry. The head is a disc 1.6 times
  // as wide as the body.
  const Pt h = *(pts.end() - 1);
  cairo_arc(cr, h.x, h.y, width * 0.8, 0, 2 * M_PI);
  shape(cr, st, tone(st, c, 0.9), 1.0);
}

// ---- Things and places ----------------------------------------------------

void throne(cairo_t* cr, const Style& st, Pt seat, double h, Rgb c, double w) {
  // The width factor w changes the sideways measures of back and step, while heights depend on h
  // alone.
  const double hw = 0.22 * h * w;
  const Rgb fill = tone(st, c, 0.8);
  // The back rises 0.62 h above the seat point and the block continues 0.3 h below it, where the
  // step begins. A seated figure of the same h has its feet at 0.26 h, just above that step.
  rounded_rect(cr, seat.x - hw, seat.y - 0.62 * h, 2 * hw, 0.62 * h + 0.3 * h, 0.04 * h);
  shape(cr, st, fill, 1.2);
  rounded_rect(cr, seat.x - hw * 0.75, seat.y - 0.55 * h, 1.5 * hw, 0.5 * h, 0.03 * h);
  shape(cr, st, mix(fill, st.line, 0.18), 0.8);
  // Finials on the back's corners and the arms of the seat.
  for (int s = -1; s <= 1; s += 2) {
    cairo_arc(cr, seat.x + s * hw, seat.y - 0.64 * h, 0.045 * h, 0, 2 * M_PI);
    shape(cr, st, st.night ? pal::gold : hex(0xd6a53c), 0.9);
    rounded_rect(cr, seat.x + s * hw - 0.05 * h, seat.y - 0.12 * h, 0.1 * h, 0.42 * h, 0.02 * h);
    shape(cr, st, mix(fill, pal::white, 0.1), 1.0);
  }
  rounded_rect(cr, seat.x - hw * 1.2, seat.y + 0.3 * h, 2.4 * hw, 0.06 * h, 0.02 * h);
  shape(cr, st, mix(fill, st.line, 0.1), 1.0);
}

void arch(cairo_t* cr, const Style& st, double x, double top, double bottom, double half_w, Rgb c) {
  cairo_new_sub_path(cr);
  // The top is the crown of the arch, so the half circle is centred half_w below it and the sides
  // run straight down from there.
  cairo_arc(cr, x, top + half_w, half_w, M_PI, 2 * M_PI);
  cairo_line_to(cr, x + half_w, bottom);
  cairo_line_to(cr, x - half_w, bottom);
  cairo_close_path(cr);
  shape(cr, st, c, 1.1);
}

void pillar(cairo_t* cr, const Style& st, double x, double top, double bottom, double w, Rgb c) {
  rounded_rect(cr, x - w / 2, top, w, bottom - top, w * 0.1);
  shape(cr, st, c, 1.1);
  // Capital and base are wider than the shaft and reach past its ends: 0.45 w above the top and
  // 0.4 w below the bottom.
  rounded_rect(cr, x - w * 0.72, top - w * 0.45, w * 1.44, w * 0.5, w * 0.1);
  shape(cr, st, mix(c, st.line, 0.1), 1.0);
  rounded_rect(cr, x - w * 0.72, bottom - w * 0.1, w * 1.44, w * 0.5, w * 0.1);
  shape(cr, st, mix(c, st.line, 0.1), 1.0);
}

void tower(cairo_t* cr, const Style& st, double x, double top, double bottom, double w, Rgb c) {
  tower_body(cr, x, top, bottom, w);
  shape(cr, st, c, 1.1);
  // The window begins 30 % of the way down, and at night it is lit with a light gold.
  rounded_rect(cr, x - w * 0.12, top + (bottom - top) * 0.3, w * 0.24, w * 0.36, w * 0.12);
  shape(cr, st, st.night ? pal::gold_light : st.line, 0.6);
}

// Here x and y are the middle of the foot and s is a scale: the flag's top is 37 s above the
// ground. The middle tower is painted after the side towers, so it stands in front.
void castle(cairo_t* cr, const Style& st, double x, double y, double s) {
  const Rgb c = mix(st.stone, st.far, 0.3);
  rounded_rect(cr, x - 14 * s, y - 12 * s, 28 * s, 12 * s, 0.5);
  shape(cr, st, c, 0.9);
  tower_body(cr, x - 12 * s, y - 24 * s, y, 8 * s);
  shape(cr, st, c, 0.9);
  tower_body(cr, x + 12 * s, y - 20 * s, y, 8 * s);
  shape(cr, st, c, 0.9);
  tower_body(cr, x + 1 * s, y - 30 * s, y - 6 * s, 9 * s);
  shape(cr, st, c, 0.9);
  cairo_move_to(cr, x + 1 * s, y - 30 * s);
  cairo_line_to(cr, x + 1 * s, y - 37 * s);
  cairo_line_to(cr, x + 6 * s, y - 35 * s);
  cairo_line_to(cr, x + 1 * s, y - 33 * s);
  line(cr, st, 0.8);
}

void tree(cairo_t* cr, const Style& st, double x, double ground, double h, Rgb leaves, bool bare) {
  const Rgb wood = tone(st, pal::wood, 0.8);
  // The trunk bends slightly and is drawn first, so the leaves cover its upper end.
  tube(cr, st, {{x, ground}, {x - h * 0.03, ground - h * 0.45}, {x + h * 0.02, ground - h * 0.7}}, h * 0.09, wood);
  if (bare) {
    tube(cr, st, {{x - h * 0.02, ground - h * 0.5}, {x - h * 0.2, ground - h * 0.75}}, h * 0.04, wood);
    tube(cr, st, {{x, ground - h * 0.6}, {x + h * 0.22, ground - h * 0.85}}, h * 0.04, wood);
    return;
  }
  Silhouette s(cr, st);
  const double cy = ground - h * 0.72, r = h * 0.3;
  for (int i = 0; i < 6; ++i) {
    // Six overlapping clumps stand in a ring starting at the top. The ring's centre is 0.72 h up
    // and the clumps reach 0.3 h higher, so a leafy tree is about 1.02 h tall.
    const double a = -M_PI / 2 + i * M_PI / 3;
    ellipse(cr, {x + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.5}, r * 0.55, r * 0.5);
    s.region(tone(st, leaves, 0.85));
  }
  s.draw();
}

void pool(cairo_t* cr, const Style& st, Pt c, double rx, double ry) {
  ellipse(cr, c, rx, ry);
  shape(cr, st, st.water, 1.1);
}

void sea(cairo_t* cr, const Style& st, double y, double x0, double x1, double rough, double bottom) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x0, bottom);
  cairo_line_to(cr, x0, y);
  const double step = 10;
  // Crests are 10 units long and are not cut at x1, so a width that is not a multiple of 10 runs a
  // little past it: from 0 to 25 the last crest ends at 30.
  for (double x = x0; x < x1; x += step)
    cairo_curve_to(cr, x + step * 0.3, y - rough, x + step * 0.7, y - rough, x + step, y);
  cairo_line_to(cr, x1, bottom);
  cairo_close_path(cr);
  shape(cr, st, st.water, 1.0);
  for (int r = 1; r <= 3; ++r) {
    // Up to three rows of ripples at quarter depths: with y = 50 and bottom = 90 they lie at 60,
    // 70 and 80. Rows closer than 2 units to the bottom are dropped, which matters for very
    // shallow water.
    const double yy = y + r * (bottom - y) / 4;
    if (yy > bottom - 2) break;
    // Odd rows start 7 units further in, so the ripples do not line up. The limit of x1 - 8 keeps
    // each 7 unit ripple inside the right edge.
    for (double x = x0 + (r % 2) * 7; x < x1 - 8; x += 16) {
      cairo_move_to(cr, x, yy);
      cairo_curve_to(cr, x + 2, yy - rough * 0.6, x + 5, yy - rough * 0.6, x + 7, yy);
    }
  }
  set_rgb(cr, st.night ? pal::gold_light : pal::white, st.night ? 0.5 : 0.8);
  cairo_set_line_width(cr, st.lw(0.8));
  cairo_stroke(cr);
}

// A hill line across x from -66 to 66, filled down to y = 92. It goes from y + rise on the left to
// y - rise on the right, so a negative rise slopes the other way.
void land(cairo_t* cr, const Style& st, double y, double rise, std::optional<Rgb> c) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, -66, 92);
  cairo_line_to(cr, -66, y + rise);
  cairo_curve_to(cr, -30, y + rise * 0.6 - 3, 20, y - rise * 0.6 + 2, 66, y - rise);
  cairo_line_to(cr, 66, 92);
  cairo_close_path(cr);
  shape(cr, st, c ? *c : st.land, 1.1);
}

void mountains(cairo_t* cr, const Style& st, double y, std::initializer_list<Pt> peaks, bool snow) {
  for (Pt p : peaks) {
    // A peak's y is its height above the base line and not a position. With y = 60 a peak of {10,
    // 40} has its summit at (10, 20) and a half width of 38. Later peaks in the list cover earlier
    // ones.
    const double w = p.y * 0.95;
    path_of(cr, {{p.x - w, y}, {p.x - w * 0.2, y - p.y * 0.85}, {p.x, y - p.y}, {p.x + w * 0.3, y - p.y * 0.8},
                 {p.x + w, y}});
    shape(cr, st, st.far, 1.0);
    if (snow) {
      // The snow follows the upper corners of the mountain's own outline and ends in a jagged edge
      // below the summit.
      path_of(cr, {{p.x - w * 0.32, y - p.y * 0.7}, {p.x - w * 0.2, y - p.y * 0.85}, {p.x, y - p.y},
                   {p.x + w * 0.3, y - p.y * 0.8}, {p.x + w * 0.36, y - p.y * 0.68}, {p.x + w * 0.1, y - p.y * 0.74},
                   {p.x - w * 0.08, y - p.y * 0.66}});
      shape(cr, st, pal::white, 0.7);
    }
  }
}

void night_wash(cairo_t* cr, double horizon, double depth) {
  // Covers the strip from y = -130 down to the horizon, denser at the top than at the bottom. The
  // depth scales both opacities, so 0 leaves the picture unchanged.
  cairo_rectangle(cr, -90, -130, 180, horizon + 130);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, -130, 0, horizon);
  add_stop(g, 0, hex(0x26345a), 0.85 * depth);
  add_stop(g, 1, hex(0x4a5a7e), 0.35 * depth);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  // The context keeps its own reference to the pattern it was given, so releasing ours here does
  // not take it away.
  cairo_pattern_destroy(g);
}

void sun(cairo_t* cr, const Style& st, Pt at, double r, bool face) {
  if (st.night) {
    sunburst(cr, st.pen, at.x, at.y, r, r * 0.7, 16);
  } else {
    // The glow and the rays are laid first, and the disc covers their inner ends.
    glow(cr, at.x, at.y, r * 2.2, hex(0xf2c14e), 0.5);
    rays(cr, st.pen, at.x, at.y, r * 1.15, r * 1.7, 16, 1.2);
    cairo_arc(cr, at.x, at.y, r, 0, 2 * M_PI);
    shape(cr, st, hex(0xf2c14e), 1.0);
  }
  if (face) {
    for (int s = -1; s <= 1; s += 2) {
      // The eyes are shallow arcs curving downwards, as if closed, and the mouth is a larger arc
      // of the same kind.
      cairo_arc(cr, at.x + s * r * 0.33, at.y - r * 0.12, r * 0.13, 0.2, M_PI - 0.2);
      line(cr, st, 1.0);
    }
    cairo_arc(cr, at.x, at.y + r * 0.25, r * 0.3, 0.35, M_PI - 0.35);
    line(cr, st, 1.0);
  }
}

void moon(cairo_t* cr, const Style& st, Pt at, double r, int dir) {
  glow(cr, at.x, at.y, r * 2.2, pal::white, st.night ? 0.4 : 0.2);
  crescent_path(cr, at.x, at.y, r, dir, 0.5);
  shape(cr, st, st.night ? pal::silver_light : hex(0xe8e2cf), 1.0);
}

void stars(cairo_t* cr, const Style& st, std::initializer_list<Pt> at, double r) {
  // The stars form one path and are filled and outlined together, so overlapping ones are not
  // layered.
  for (Pt p : at) star_path(cr, p.x, p.y, r, r * 0.4, 8);
  shape(cr, st, st.night ? pal::gold_light : hex(0xe7bd55), 0.6);
}

void cloud(cairo_t* cr, const Style& st, Pt at, double w, double h, double alpha) {
  cloud_path(cr, at.x, at.y, w, h);
  // Does by hand what shape() does because the fill takes an opacity; the outline stays opaque.
  set_rgb(cr, st.night ? hex(0xc5cfe6) : pal::white, alpha);
  cairo_fill_preserve(cr);
  line(cr, st, 1.0);
}

void boat(cairo_t* cr, const Style& st, Pt at, double len, bool sail, int facing) {
  cairo_save(cr);
  cairo_translate(cr, at.x, at.y);
  // The facing just mirrors, with 1 or -1, so the mast and sails can be stroked inside this frame
  // without changing their line weight.
  cairo_scale(cr, facing, 1);
  if (sail) {
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, -len * 0.9);
    line(cr, st, 1.2);
    path_of(cr, {{len * 0.04, -len * 0.85}, {len * 0.4, -len * 0.1}, {len * 0.04, -len * 0.1}});
    shape(cr, st, st.night ? hex(0xe6e9f2) : pal::white, 1.0);
    path_of(cr, {{-len * 0.04, -len * 0.7}, {-len * 0.3, -len * 0.12}, {-len * 0.04, -len * 0.12}});
    shape(cr, st, st.night ? hex(0xe6e9f2) : pal::white, 1.0);
  }
  cairo_new_sub_path(cr);
  // The hull comes after the mast and sails, so it covers the foot of the mast.
  cairo_move_to(cr, -len * 0.5, -len * 0.12);
  cairo_line_to(cr, len * 0.55, -len * 0.14);
  cairo_curve_to(cr, len * 0.42, len * 0.1, -len * 0.3, len * 0.1, -len * 0.5, -len * 0.12);
  cairo_close_path(cr);
  cairo_restore(cr);
  shape(cr, st, tone(st, pal::wood, 0.85), 1.1);
}

void banner(cairo_t* cr, const Style& st, Pt top, double pole_len, double w, Rgb c, int side) {
  // The pole is painted first and the cloth over it. The cloth hangs towards side, 1 or -1, and
  // the point at 0.85 w cuts a notch in its free edge.
  staff(cr, st, top, {top.x, top.y + pole_len}, 2.2);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, top.x, top.y + 1);
  cairo_curve_to(cr, top.x + side * w * 0.4, top.y - 2, top.x + side * w * 0.7, top.y + 4, top.x + side * w, top.y + 1);
  cairo_line_to(cr, top.x + side * w * 0.85, top.y + w * 0.4);
  cairo_line_to(cr, top.x + side * w, top.y + w * 0.8);
  cairo_curve_to(cr, top.x + side * w * 0.6, top.y + w * 0.84, top.x + side * w * 0.3, top.y + w * 0.7, top.x,
                 top.y + w * 0.8);
  cairo_close_path(cr);
  shape(cr, st, tone(st, c, 0.9), 1.0);
}

void wreath(cairo_t* cr, const Style& st, Pt at, double r, double leaf) {
  for (int i = 0; i < 16; ++i) {
    const double t = 2 * M_PI * i / 16;
    const double x = at.x + r * std::cos(t), y = at.y + r * std::sin(t);
    // Leaves are set at the tangent of the ring plus half a radian, so they fan slightly outwards
    // and follow one another round.
    leaf_path(cr, x, y, r * 0.55 * leaf, r * 0.2 * leaf, t + M_PI / 2 + 0.5);
  }
  shape(cr, st, tone(st, pal::leaf, 0.9), 0.6);
}

void staff(cairo_t* cr, const Style& st, Pt a, Pt b, double w) { tube(cr, st, {a, b}, w, tone(st, pal::wood, 0.85), 0.9); }

// Here `at` is the middle of the lower edge. The outer points lean out to 0.6 w from the centre,
// so the crown is 1.2 w wide at the top.
void crown(cairo_t* cr, const Style& st, Pt at, double w) {
  const double h = w * 0.6;
  path_of(cr, {{at.x - w / 2, at.y}, {at.x - w * 0.6, at.y - h}, {at.x - w * 0.25, at.y - h * 0.5},
               {at.x, at.y - h * 1.1}, {at.x + w * 0.25, at.y - h * 0.5}, {at.x + w * 0.6, at.y - h},
               {at.x + w / 2, at.y}});
  shape(cr, st, st.night ? pal::gold : hex(0xd9a83a), 0.9);
}

void scales(cairo_t* cr, const Style& st, Pt at, double w) {
  cairo_move_to(cr, at.x, at.y - 4);
  cairo_line_to(cr, at.x, at.y + 6);
  cairo_move_to(cr, at.x - w / 2, at.y);
  cairo_line_to(cr, at.x + w / 2, at.y);
  for (int s = -1; s <= 1; s += 2) {
    // Two cords spread from each end of the beam to 0.16 w on either side, inside the rim of a pan
    // with a radius of 0.2 w.
    cairo_move_to(cr, at.x + s * w / 2, at.y);
    cairo_line_to(cr, at.x + s * w / 2 - w * 0.16, at.y + w * 0.45);
    cairo_move_to(cr, at.x + s * w / 2, at.y);
    cairo_line_to(cr, at.x + s * w / 2 + w * 0.16, at.y + w * 0.45);
  }
  set_rgb(cr, st.night ? pal::gold : st.line);
  cairo_set_line_width(cr, st.lw(1.1));
  cairo_stroke(cr);
  for (int s = -1; s <= 1; s += 2) {
    cairo_new_sub_path(cr);
    // From 0 to pi is the lower half of the circle, which closes into a bowl with a level rim.
    cairo_arc(cr, at.x + s * w / 2, at.y + w * 0.45, w * 0.2, 0, M_PI);
    cairo_close_path(cr);
  }
  shape(cr, st, st.night ? pal::gold : hex(0xd9a83a), 0.9);
}

void flower(cairo_t* cr, const Style& st, Pt at, double r, Rgb petal) {
  Silhouette s(cr, st, 0.7);
  for (int i = 0; i < 5; ++i) {
    const double a = -M_PI / 2 + i * 2 * M_PI / 5;
    ellipse(cr, {at.x + std::cos(a) * r * 0.55, at.y + std::sin(a) * r * 0.55}, r * 0.48, r * 0.48);
    s.region(petal);
  }
  // The centre is added last so that it covers the inner ends of the petals.
  ellipse(cr, at, r * 0.35, r * 0.35);
  s.region(hex(0xf2c14e));
  s.draw();
}

void rainfall(cairo_t* cr, const Style& st, double x0, double y0, double x1, double y1, int n) {
  for (int i = 0; i < n; ++i) {
    // Multiplying by 37 and 61 and taking the remainder scatters the drops in a fixed pattern.
    // With n = 10, drop 1 lies at 0.7 of the width and 0.1 of the height. The spread relies on n
    // sharing no factor with 37 or 61; n = 37 would put the drops in a single column.
    const double x = x0 + (x1 - x0) * ((i * 37) % n) / n;
    const double y = y0 + (y1 - y0) * ((i * 61) % n) / n;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x - 2, y + 7);
  }
  set_rgb(cr, st.night ? pal::silver_light : hex(0x6d7f8f), 0.75);
  cairo_set_line_width(cr, st.lw(0.9));
  cairo_stroke(cr);
}

// The jug turns about its middle, with the mouth 0.5 h above it, and is outlined after the
// restore.
void jug(cairo_t* cr, const Style& st, Pt at, double h, double angle) {
  cairo_save(cr);
  cairo_translate(cr, at.x, at.y);
  cairo_rotate(cr, angle);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, -h * 0.14, -h * 0.5);
  cairo_line_to(cr, h * 0.14, -h * 0.5);
  cairo_curve_to(cr, h * 0.1, -h * 0.3, h * 0.36, -h * 0.2, h * 0.32, h * 0.15);
  cairo_curve_to(cr, h * 0.3, h * 0.4, h * 0.15, h * 0.5, 0, h * 0.5);
  cairo_curve_to(cr, -h * 0.15, h * 0.5, -h * 0.3, h * 0.4, -h * 0.32, h * 0.15);
  cairo_curve_to(cr, -h * 0.36, -h * 0.2, -h * 0.1, -h * 0.3, -h * 0.14, -h * 0.5);
  cairo_close_path(cr);
  cairo_restore(cr);
  shape(cr, st, st.night ? pal::gold : hex(0xc98f45), 1.0);
}

void lantern(cairo_t* cr, const Style& st, Pt hook, double h) {
  // The lantern hangs down from the hook: its body is centred 0.6 h below and ends 1.0 h below.
  // The roof's peak is at 0.12 h, so it covers the end of the 0.15 h hanger.
  const Pt c{hook.x, hook.y + h * 0.6};
  glow(cr, c.x, c.y, h * 2.2, pal::gold_light, 0.55);
  cairo_move_to(cr, hook.x, hook.y);
  cairo_line_to(cr, hook.x, hook.y + h * 0.15);
  line(cr, st, 1.0);
  path_of(cr, {{c.x - h * 0.32, c.y - h * 0.32}, {c.x + h * 0.32, c.y - h * 0.32}, {c.x + h * 0.4, c.y + h * 0.4},
               {c.x - h * 0.4, c.y + h * 0.4}});
  shape(cr, st, hex(0xfff1b8), 1.1);
  path_of(cr, {{c.x - h * 0.38, c.y - h * 0.3}, {c.x, c.y - h * 0.48}, {c.x + h * 0.38, c.y - h * 0.3}});
  shape(cr, st, st.night ? pal::gold : hex(0xb88a3a), 0.9);
  star_path(cr, c.x, c.y + h * 0.04, h * 0.26, h * 0.15, 6);
  shape(cr, st, st.night ? pal::white : hex(0xe7bd55), 0.6);
}

void chain(cairo_t* cr, const Style& st, Pt a, Pt b, double link) {
  const double d = std::hypot(b.x - a.x, b.y - a.y);
  // At least one link is drawn, however short the distance; the link size must be above zero. With
  // a distance of 30 and a link of 2 this gives 10 links spaced 3 apart. They are 3.4 long, so
  // neighbours overlap.
  const int n = std::max(1, static_cast<int>(d / (link * 1.4)));
  const double ang = std::atan2(b.y - a.y, b.x - a.x);
  for (int i = 0; i < n; ++i) {
    const Pt p = lerp(a, b, (i + 0.5) / n);
    // Alternate links are flatter, as if seen nearly edge on.
    ellipse(cr, p, link * 0.85, link * (i % 2 ? 0.22 : 0.45), ang);
    line(cr, st, 1.1);
  }
}

void flame(cairo_t* cr, const Style& st, Pt b, double h) {
  // The point b is the middle of the base and the tip is h above it. The glow goes first so that
  // the flame stands on top of it.
  glow(cr, b.x, b.y - h * 0.4, h * 1.1, pal::flame, 0.45);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, b.x - h * 0.3, b.y);
  cairo_curve_to(cr, b.x - h * 0.45, b.y - h * 0.5, b.x - h * 0.05, b.y - h * 0.6, b.x, b.y - h);
  cairo_curve_to(cr, b.x + h * 0.3, b.y - h * 0.6, b.x + h * 0.45, b.y - h * 0.4, b.x + h * 0.3, b.y);
  cairo_close_path(cr);
  shape(cr, st, hex(0xf6a43a), 0.8);
}

void creature(cairo_t* cr, const Style& st, int which, Pt at, double r) {
  // The disc is painted first as a ground for the emblem chosen by the number.
  cairo_arc(cr, at.x, at.y, r, 0, 2 * M_PI);
  shape(cr, st, st.night ? hex(0x24356b) : hex(0xefdcae), 1.1);
  switch (which) {
    case 0: {
      for (int s = -1; s <= 1; s += 2) {
        leaf_path(cr, at.x + s * r * 0.2, at.y + r * 0.15, r * 0.8, r * 0.28, s > 0 ? -0.5 : M_PI + 0.5);
        shape(cr, st, pal::white, 0.7);
      }
      cairo_arc(cr, at.x, at.y, r * 0.36, 0, 2 * M_PI);
      shape(cr, st, st.skin, 0.8);
      // A half disc over the upper part of the head, filled without an outline to serve as hair.
      cairo_new_sub_path(cr);
      cairo_arc(cr, at.x, at.y, r * 0.36, M_PI, 2 * M_PI);
      cairo_close_path(cr);
      set_rgb(cr, hex(0xc9a24a));
      cairo_fill(cr);
      break;
    }
    case 1: bird(cr, st, {at.x, at.y + r * 0.1}, r * 1.7, false, 1, hex(0xc9a24a)); break;
    case 2: {
      // The lion full face: the mane, the face, the eyes.
      star_path(cr, at.x, at.y, r * 0.86, r * 0.62, 12);
      shape(cr, st, tone(st, hex(0x9a5a1e), 0.95), 0.8);
      cairo_arc(cr, at.x, at.y + r * 0.05, r * 0.5, 0, 2 * M_PI);
      shape(cr, st, tone(st, hex(0xe0a24a), 0.95), 0.8);
      for (int s = -1; s <= 1; s += 2) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, at.x + s * r * 0.2, at.y - r * 0.05, r * 0.07, 0, 2 * M_PI);
      }
      set_rgb(cr, st.line);
      cairo_fill(cr);
      path_of(cr, {{at.x - r * 0.12, at.y + r * 0.18}, {at.x + r * 0.12, at.y + r * 0.18}, {at.x, at.y + r * 0.3}});
      shape(cr, st, st.line, 0.4);
      break;
    }
    // Any number other than 0, 1 or 2 ends up here.
    default: {
      // The bull full face: the horns, the long head.
      for (int s = -1; s <= 1; s += 2) {
        // The horns are drawn before the head, which covers their roots.
        cairo_move_to(cr, at.x + s * r * 0.3, at.y - r * 0.3);
        cairo_curve_to(cr, at.x + s * r * 0.75, at.y - r * 0.3, at.x + s * r * 0.8, at.y - r * 0.6, at.x + s * r * 0.6,
                       at.y - r * 0.8);
        line(cr, st, 2.2);
      }
      path_of(cr, {{at.x - r * 0.42, at.y - r * 0.42}, {at.x + r * 0.42, at.y - r * 0.42}, {at.x + r * 0.3, at.y + r * 0.5},
                   {at.x - r * 0.3, at.y + r * 0.5}});
      shape(cr, st, tone(st, hex(0xb07a4a), 0.95), 0.8);
      for (int s = -1; s <= 1; s += 2) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, at.x + s * r * 0.2, at.y - r * 0.12, r * 0.07, 0, 2 * M_PI);
      }
      set_rgb(cr, st.line);
      cairo_fill(cr);
      break;
    }
  }
}

namespace {
// One count per thread, so drawing on several threads needs no lock; reading or resetting affects
// the calling thread's count alone.
thread_local int symbol_tally = 0;
}  // namespace

int symbols_drawn() { return symbol_tally; }
void reset_symbols_drawn() { symbol_tally = 0; }

// Draws a suit symbol centred on `at` and adds one to the count, as do rod() and the in-hand
// functions that come through here. The narrowing for long staffs and swords multiplies with
// girth: a wand of height 112 is scaled by 56 / 112 = 0.5 across, and keeps the thickness of one
// 56 tall.
void symbol(cairo_t* cr, const Style& st, Suit suit, Pt at, double h, double angle, double girth) {
  ++symbol_tally;
  cairo_save(cr);
  cairo_translate(cr, at.x, at.y);
  cairo_rotate(cr, angle);
  // Coming after the rotation, the scaling acts across the symbol's own axis and leaves its length
  // alone.
  if (girth != 1) cairo_scale(cr, girth, 1);
  // A long staff keeps the girth of a hand-held one.
  if (suit == Suit::wands && h > 56) cairo_scale(cr, 56 / h, 1);
  // So does a long sword: its guard no wider than a hand-held blade's.
  if (suit == Suit::swords && h > 64) cairo_scale(cr, 64 / h, 1);
  draw_suit_symbol(cr, suit, h, st.pen);
  cairo_restore(cr);
}

void rod(cairo_t* cr, const Style& st, Suit suit, Pt foot, Pt tip, double girth) {
  const double len = std::hypot(tip.x - foot.x, tip.y - foot.y);
  // The symbol is centred on the midpoint and made as long as the distance between the ends. The
  // angle is measured from upright: a foot at (0, 100) and a tip at (100, 0) give 45 degrees to
  // the right.
  symbol(cr, st, suit, lerp(foot, tip, 0.5), len, std::atan2(tip.x - foot.x, foot.y - tip.y), girth);
}

}  // namespace art
