/*
 * Describes the current screen as a list of buttons, headings and texts for assistive tools, and
 * lets keys work the buttons through the ordinary touch input. At the end of a frame, frame_done
 * hashes what the list is made from; snapshot rebuilds only when those hashes differ from the ones
 * the last build kept. A build gathers candidates, drops those that cannot be reached or have no
 * words, sorts the rest and counts changes of content and of position separately. Focus and
 * presses consult the same snapshot, and a press becomes a simulated touch that tap_ carries from
 * frame to frame until it is lifted.
 */
#include "engine/accessibility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include <nlohmann/json.hpp>

#include "engine/game.h"

namespace tarot {
namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
// An object this transparent is not seen: a button still to fade in is not offered.
constexpr double kSeenAlpha = 0.001;
// Points tried across an object, per side, for one where it lies on top.
constexpr int kSamples = 5;
constexpr Color kRingLight = 0xFFF4C2, kRingDark = 0x1A1030;
constexpr double kRingWidth = 3;

struct Box {
  double x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  // An empty box counts as nothing here, so a box can be grown from {} without being pulled
  // towards the origin. {0,0,10,10} united with {20,5,10,10} gives {0,0,30,15}.
  Box united(const Box& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    const double l = std::min(x, o.x), t = std::min(y, o.y);
    return {l, t, std::max(x + w, o.x + o.w) - l, std::max(y + h, o.y + o.h) - t};
  }
  // Strict comparisons: boxes that only share an edge do not overlap. A zero-sized box inside
  // another does pass, so build asks empty() before it collects what lies above a button.
  bool overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  // 64-bit FNV-1a over the value's bytes.
  for (int i = 0; i < 8; ++i) {
    h ^= (v >> (8 * i)) & 0xFF;
    h *= 0x100000001B3ull;
  }
  return h;
}
// std::hash need not give the same value in another run of the program, so these signatures may be
// compared in memory but not stored.
std::uint64_t mix(std::uint64_t h, std::string_view s) { return mix(h, std::hash<std::string_view>{}(s)); }
// Rounding keeps movement within a pixel from changing the signature: 10.2 to 10.4 hashes alike,
// 10.4 to 10.6 does not. Negative values wrap in the cast, which is well defined.
std::uint64_t mix_round(std::uint64_t h, double v) { return mix(h, static_cast<std::uint64_t>(std::llround(v))); }

// Where a point of an object's frame (frame pixels from its top-left corner) lands on the screen.
void frame_to_screen(const Object& o, const SpriteInfo& s, double u, double v, double& px, double& py) {
  // Offsets are taken from the sprite's origin and scaled before they are turned. As y grows
  // downwards, a positive angle turns counter-clockwise: at 90 degrees a point 10 to the right of
  // the origin lands 10 above it.
  const double lx = (u - s.ox()) * o.xscale, ly = (v - s.oy()) * o.yscale;
  const double a = o.angle * kDegToRad;
  px = o.x + lx * std::cos(a) + ly * std::sin(a);
  py = o.y - lx * std::sin(a) + ly * std::cos(a);
}

// The upright rectangle round the four transformed corners. All four are needed because a turn or
// a negative scale changes which corner is leftmost or topmost; a 100 by 20 frame at 90 degrees
// gives a box 20 wide and 100 high.
Box sprite_box(const Object& o, const SpriteInfo* s) {
  if (!s || o.xscale == 0 || o.yscale == 0) return {};
  double l = 1e18, t = 1e18, r = -1e18, b = -1e18;
  for (double u : {0.0, s->width()}) {
    for (double v : {0.0, s->height()}) {
      double px = 0, py = 0;
      frame_to_screen(o, *s, u, v, px, py);
      l = std::min(l, px);
      t = std::min(t, py);
      r = std::max(r, px);
      b = std::max(b, py);
    }
  }
  return {l, t, r - l, b - t};
}

bool pressable(const Object& o) { return o.kind().on_press || o.kind().on_release; }

bool seen(const Object& o) { return o.alpha > kSeenAlpha && o.xscale != 0 && o.yscale != 0; }

const char* role_name(AccessRole r) {
  switch (r) {
    case AccessRole::button: return "button";
    case AccessRole::heading: return "heading";
    case AccessRole::text: return "text";
  }
  return "text";
}

// Reading order: rows from the top, each row from the left. A node joins the
// row above when its middle lies within the upper half of that row's first node.
void reading_order(std::vector<AccessNode>& nodes) {
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const AccessNode& a, const AccessNode& b) { return a.y + a.h / 2 < b.y + b.h / 2; });
  std::size_t row = 0;
  while (row < nodes.size()) {
    // The limit is the bottom edge of the row's first node and stays fixed while the row fills, so
    // a staircase of nodes cannot chain into one row. With y 100 and h 40, a later node whose
    // middle is at 135 joins; one at 140 starts a new row.
    const double limit = nodes[row].y + nodes[row].h;
    // Starting one past the first node gives each row at least one member, so the outer loop
    // advances even for a node of zero height.
    std::size_t end = row + 1;
    while (end < nodes.size() && nodes[end].y + nodes[end].h / 2 < limit) ++end;
    std::stable_sort(nodes.begin() + static_cast<std::ptrdiff_t>(row), nodes.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const AccessNode& a, const AccessNode& b) { return a.x < b.x; });
    row = end;
  }
}

}  // namespace

// Holds borrowed pointers into the object store and the list of drawn texts, so a candidate must
// not outlive the build that collected it.
struct Accessibility::Candidate {
  const Object* o = nullptr;
  Box box;
  std::vector<const Drawing::DrawnText*> texts;
};

Accessibility::Accessibility(const Registry& registry, const Objects& objects, const Screens& screens, Input& input,
                             const Drawing& drawing)
    : registry_(registry), objects_(objects), screens_(screens), input_(input), drawing_(drawing) {}

void Accessibility::label(std::string kind, AccessLabelFn fn) { labels_.insert_or_assign(std::move(kind), std::move(fn)); }
// Only the presence of the key is looked up; the stored value is not read.
void Accessibility::heading(std::string kind) { headings_[std::move(kind)] = true; }
void Accessibility::title(std::string screen, std::function<std::string()> fn) {
  titles_.insert_or_assign(std::move(screen), std::move(fn));
}

// The objects that may be offered, in creation order, with their boxes and the texts they drew.
void Accessibility::collect(std::vector<Candidate>& out) {
  out.clear();
  std::map<ObjectId, std::size_t> index;
  objects_.each([&](const Object& o) {
    const bool labelled = labels_.count(o.kind().name) > 0;
    const SpriteInfo* s = registry_.sprite(o.sprite);
    if (!pressable(o) && !labelled && !headings_.count(o.kind().name)) {
      index[o.id()] = out.size();  // may still hold texts
      out.push_back({&o, {}, {}});
      return;
    }
    index[o.id()] = out.size();
    out.push_back({&o, sprite_box(o, s), {}});
  });
  for (const Drawing::DrawnText& t : drawing_.drawn_texts()) {
    auto it = index.find(t.owner);
    if (it == index.end() || t.text.empty()) continue;
    Candidate& c = out[it->second];
    c.texts.push_back(&t);
    Box b{t.left, t.top, t.width, t.height};
    if (t.target != 0) {
      // Into the screen's space through where its canvas was drawn; a canvas not drawn shows nothing.
      auto drawn = std::find_if(drawing_.drawn_canvases().begin(), drawing_.drawn_canvases().end(),
                                [&](const Drawing::DrawnCanvas& d) { return d.canvas == t.target; });
      if (drawn == drawing_.drawn_canvases().end()) continue;
      b.x += drawn->x;
      b.y += drawn->y;
    }
    // A pressable object keeps its sprite's box even if its caption sticks out, since reachability
    // is sampled over the sprite. Other objects grow to cover their texts.
    if (!pressable(*c.o)) c.box = c.box.united(b);
  }
  // Filtering has to wait until the texts are handed out: index stores positions in out, and an
  // earlier erase would shift them.
  std::erase_if(out, [&](const Candidate& c) {
    return !pressable(*c.o) && c.texts.empty() && !labels_.count(c.o->kind().name);
  });
}

void Accessibility::build() {
  std::vector<Candidate> cands;
  collect(cands);
  // Later entries are drawn over earlier ones, so whatever might cover an object has a higher rank
  // than it.
  const std::vector<Object*> order = objects_.draw_order();
  std::map<ObjectId, std::size_t> rank;
  std::vector<Box> boxes(order.size());  // empty for an object that no touch reaches
  for (std::size_t i = 0; i < order.size(); ++i) {
    rank[order[i]->id()] = i;
    boxes[i] = sprite_box(*order[i], registry_.sprite(order[i]->sprite));
  }
  const Box screen{0, 0, kScreenWidth, kScreenHeight};

  AccessSnapshot next;
  next.screen = screens_.screen_name();
  for (Candidate& c : cands) {
    const Object& o = *c.o;
    AccessNode n;
    n.id = o.id();
    n.kind = o.kind().name;
    auto label = labels_.find(n.kind);
    AccessLabel words;
    if (label != labels_.end() && label->second) words = label->second(o);
    if (pressable(o)) {
      if (!seen(o) || c.box.empty()) continue;
      // Offered only where some of it can be touched: not under a panel drawn over it.
      const std::size_t me = rank[o.id()];
      std::vector<const Object*> above;
      for (std::size_t i = me + 1; i < order.size(); ++i) {
        // Box overlap is only a cheap first filter; point_on decides below, point by point,
        // whether a covering object really takes the touch.
        if (!boxes[i].empty() && boxes[i].overlaps(c.box)) above.push_back(order[i]);
      }
      if (!above.empty()) {
        bool reachable = false;
        // The sprite cannot be null here: a pressable object's box comes from sprite_box alone,
        // and an empty one was skipped above.
        const SpriteInfo* s = registry_.sprite(o.sprite);
        for (int i = 0; i < kSamples && !reachable; ++i) {
          for (int j = 0; j < kSamples && !reachable; ++j) {
            double px = 0, py = 0;
            // The samples are the centres of a 5 by 5 grid in frame coordinates, so they follow
            // the object's turn and scale. A frame 100 wide is tried at 10, 30, 50, 70 and 90,
            // never on its edge.
            frame_to_screen(o, *s, s->width() * (i + 0.5) / kSamples, s->height() * (j + 0.5) / kSamples, px, py);
            reachable = std::none_of(above.begin(), above.end(),
                                     [&](const Object* a) { return objects_.point_on(*a, px, py); });
          }
        }
        if (!reachable) continue;
      }
      n.role = AccessRole::button;
      for (const Drawing::DrawnText* t : c.texts) {
        if (!n.caption.empty()) n.caption += ' ';
        n.caption += t->text;
      }
      // Words drawn on the button win over the registered caption. A button with neither is left
      // out, as there would be nothing to announce.
      if (n.caption.empty()) n.caption = words.caption;
      n.detail = words.detail;
      if (n.caption.empty()) continue;
    } else {
      n.role = headings_.count(n.kind) ? AccessRole::heading : AccessRole::text;
      for (const Drawing::DrawnText* t : c.texts) n.texts.push_back(t->text);
      if (n.texts.empty()) {
        // With no drawn text, the registered caption stands in, but only while the object itself
        // is visible.
        if (words.caption.empty() || !seen(o)) continue;
        n.texts.push_back(words.caption);
      }
      n.detail = words.detail;
      // A labelled object with neither sprite nor text box still needs a place in the reading
      // order, so it gets one pixel at its position.
      if (c.box.empty()) c.box = {o.x, o.y, 1, 1};
      // A long text runs past the screen, where nothing of it shows: its region ends there.
      if (c.box.overlaps(screen)) {
        const double l = std::max(c.box.x, 0.0), t = std::max(c.box.y, 0.0);
        // The size is measured from the clipped corner, not the old one: y -50 with h 200 becomes
        // y 0 with h 150 on a screen at least that high.
        c.box = {l, t, std::min(c.box.x + c.box.w, screen.w) - l, std::min(c.box.y + c.box.h, screen.h) - t};
      }
    }
    n.x = c.box.x;
    n.y = c.box.y;
    n.w = c.box.w;
    n.h = c.box.h;
    n.on_screen = c.box.overlaps(screen);
    next.nodes.push_back(std::move(n));
  }
  reading_order(next.nodes);

  if (auto t = titles_.find(next.screen); t != titles_.end() && t->second) next.title = t->second();
  // The fallback is the first heading in reading order, so this must follow the sort.
  if (next.title.empty()) {
    for (const AccessNode& n : next.nodes) {
      if (n.role == AccessRole::heading && !n.texts.empty()) {
        next.title = n.texts.front();
        break;
      }
    }
  }

  // on_screen counts as content because it decides which buttons the Tab key visits.
  auto same_content = [](const AccessSnapshot& a, const AccessSnapshot& b) {
    if (a.screen != b.screen || a.title != b.title || a.nodes.size() != b.nodes.size()) return false;
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
      const AccessNode &x = a.nodes[i], &y = b.nodes[i];
      if (x.id != y.id || x.kind != y.kind || x.role != y.role || x.caption != y.caption || x.detail != y.detail ||
          x.texts != y.texts || x.on_screen != y.on_screen) {
        return false;
      }
    }
    return true;
  };
  // Compares whole pixels, the precision at which the positions are handed out, so a reader is not
  // told of a move it could not see.
  auto same_places = [](const AccessSnapshot& a, const AccessSnapshot& b) {
    if (a.nodes.size() != b.nodes.size()) return false;
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
      const AccessNode &x = a.nodes[i], &y = b.nodes[i];
      if (std::llround(x.x) != std::llround(y.x) || std::llround(x.y) != std::llround(y.y) ||
          std::llround(x.w) != std::llround(y.w) || std::llround(x.h) != std::llround(y.h)) {
        return false;
      }
    }
    return true;
  };
  // Both counters are worked out from the old snapshot, so this must come before next is moved
  // into it. The first build raises both.
  next.version = snap_.version + ((!built_ || !same_content(next, snap_)) ? 1 : 0);
  next.places = snap_.places + ((!built_ || !same_places(next, snap_)) ? 1 : 0);
  snap_ = std::move(next);
  built_ = true;
  // Keeps the signatures of the last finished frame, not fresh ones. Anything that changes after
  // that frame alters the next signature and so causes another build.
  content_sig_ = seen_content_;
  place_sig_ = seen_place_;
}

const AccessSnapshot& Accessibility::snapshot() {
  // After a screen switch the new screen's texts are not drawn yet, so the previous snapshot is
  // served until a frame has drawn. The reference returned is to snap_, which the next build
  // overwrites.
  if (undrawn_ && built_) return snap_;
  if (!built_ || content_sig_ != seen_content_ || place_sig_ != seen_place_) build();
  return snap_;
}

std::string Accessibility::snapshot_json() {
  const AccessSnapshot& s = snapshot();
  nlohmann::json nodes = nlohmann::json::array();
  for (const AccessNode& n : s.nodes) {
    nodes.push_back({{"id", n.id},
                     {"kind", n.kind},
                     {"role", role_name(n.role)},
                     {"x", std::round(n.x)},
                     {"y", std::round(n.y)},
                     {"w", std::round(n.w)},
                     {"h", std::round(n.h)},
                     {"caption", n.caption},
                     {"detail", n.detail},
                     {"texts", n.texts},
                     {"on_screen", n.on_screen}});
  }
  nlohmann::json j{{"version", s.version}, {"places", s.places}, {"screen", s.screen},
                   {"title", s.title},     {"focus", focus_},     {"nodes", std::move(nodes)}};
  // Accented letters stay as UTF-8, and invalid bytes are replaced, where the default handler
  // would throw.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Accessibility::places_text() {
  std::string out;
  char line[96];
  for (const AccessNode& n : snapshot().nodes) {
    const int len = std::snprintf(line, sizeof line, "%d %lld %lld %lld %lld\n", n.id, std::llround(n.x),
                                  std::llround(n.y), std::llround(n.w), std::llround(n.h));
    // snprintf returns the length it wanted, which may exceed the buffer, so it is capped at the
    // 95 characters that fit before the terminator.
    if (len > 0) out.append(line, static_cast<std::size_t>(std::min<int>(len, sizeof line - 1)));
  }
  return out;
}

// --- the keyboard -------------------------------------------------------------------------

std::vector<ObjectId> Accessibility::focus_order() {
  std::vector<ObjectId> ids;
  for (const AccessNode& n : snapshot().nodes) {
    if (n.role == AccessRole::button && n.on_screen) ids.push_back(n.id);
  }
  return ids;
}

void Accessibility::key_down(AccessKey key) {
  switch (key) {
    case AccessKey::tab:
    case AccessKey::shift_tab: {
      const std::vector<ObjectId> ids = focus_order();
      if (ids.empty()) {
        focus_ = kNoObject;
        return;
      }
      const auto at = std::find(ids.begin(), ids.end(), focus_);
      const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(ids.size());
      std::ptrdiff_t i = at - ids.begin();
      if (key == AccessKey::tab) {
        // With three buttons, Tab on index 2 wraps to 0 and Shift+Tab on 0 gives (0 + 3 - 1) % 3 =
        // 2; adding n keeps the remainder from going negative. If the focus is not in the list,
        // Tab starts at the first and Shift+Tab at the last.
        i = at == ids.end() ? 0 : (i + 1) % n;
      } else {
        i = at == ids.end() ? n - 1 : (i + n - 1) % n;
      }
      focus_ = ids[static_cast<std::size_t>(i)];
      return;
    }
    case AccessKey::enter:
    case AccessKey::space:
      // key_held_ is set only when the press was accepted, so key repeat does not press again and
      // key_up does not lift a touch that never began.
      if (!key_held_ && focus_ != kNoObject && press(focus_)) key_held_ = true;
      return;
    case AccessKey::back: input_.press_back(); return;
  }
}

void Accessibility::key_up(AccessKey key) {
  if ((key == AccessKey::enter || key == AccessKey::space) && key_held_) {
    key_held_ = false;
    release();
  }
}

// Also accepts a button that is off the screen, which Tab would skip. A refused id clears the
// focus instead of leaving the old one.
bool Accessibility::set_focus(ObjectId id) {
  for (const AccessNode& n : snapshot().nodes) {
    if (n.id == id && n.role == AccessRole::button) {
      focus_ = id;
      return true;
    }
  }
  focus_ = kNoObject;
  return false;
}

// A point of the object where a touch reaches it; false when it lies under others everywhere.
bool Accessibility::touch_point(ObjectId id, double& px, double& py) {
  const Object* o = objects_.find(id);
  const SpriteInfo* s = o ? registry_.sprite(o->sprite) : nullptr;
  if (!s) return false;
  // The middle first, then the rest of the grid.
  frame_to_screen(*o, *s, s->width() / 2, s->height() / 2, px, py);
  if (objects_.object_at(px, py) == o) return true;
  for (int i = 0; i < kSamples; ++i) {
    for (int j = 0; j < kSamples; ++j) {
      frame_to_screen(*o, *s, s->width() * (i + 0.5) / kSamples, s->height() * (j + 0.5) / kSamples, px, py);
      if (objects_.object_at(px, py) == o) return true;
    }
  }
  return false;
}

bool Accessibility::press(ObjectId id) {
  // There is one touch to share, so a press is refused while a finger is down or an earlier
  // simulated tap is unfinished.
  if (tap_ != Tap::none || input_.touch().held) return false;
  bool offered = false;
  for (const AccessNode& n : snapshot().nodes) offered = offered || (n.id == id && n.role == AccessRole::button);
  double px = 0, py = 0;
  if (!offered || !touch_point(id, px, py)) return false;
  input_.touch_down(px, py);
  tap_ = Tap::down_queued;
  return true;
}

void Accessibility::release() {
  if (tap_ == Tap::held) {
    input_.touch_up();
    tap_ = Tap::none;
  } else if (tap_ == Tap::down_queued) {
    tap_ = Tap::lift_after_down;  // a key let go before any frame saw it go down
  }
}

bool Accessibility::activate(ObjectId id) {
  if (!press(id)) return false;
  // Overrides the state press has set, so that frame_done lifts the touch by itself and no key_up
  // is needed.
  tap_ = Tap::lift_after_down;
  return true;
}

// --- hooks of the frame loop -----------------------------------------------------------------

void Accessibility::frame_done(bool drew, bool switched) {
  // A switch marks the screen undrawn even if this frame drew; only a later frame that draws
  // without switching clears it.
  undrawn_ = switched || (undrawn_ && !drew);
  // A finger or the mouse took over: the ring goes until the keyboard is used again.
  if (input_.touch().pressed && tap_ == Tap::none) focus_ = kNoObject;
  // One step per frame: a queued press becomes held and waits for release, while one already let
  // go is lifted now that a frame has run with it down.
  if (tap_ == Tap::down_queued) {
    tap_ = Tap::held;
  } else if (tap_ == Tap::lift_after_down) {
    input_.touch_up();
    tap_ = Tap::none;
  }
  if (screens_.screen_name() != screen_seen_ || (focus_ != kNoObject && !objects_.find(focus_))) focus_ = kNoObject;
  screen_seen_ = screens_.screen_name();

  // A cheap fingerprint of what the snapshot is made from, so that it is built
  // again only when one of them changed.
  std::uint64_t content = mix(0xcbf29ce484222325ull, screens_.screen_name());
  std::uint64_t place = 0xcbf29ce484222325ull;
  objects_.each([&](const Object& o) {
    const SpriteInfo* s = registry_.sprite(o.sprite);
    if (!s && !labels_.count(o.kind().name)) return;
    content = mix(content, static_cast<std::uint64_t>(o.id()));
    // The kind's address serves as its identity, which is enough for signatures compared within
    // one run.
    content = mix(content, reinterpret_cast<std::uintptr_t>(&o.kind()));
    content = mix(content, seen(o) ? 1 : 0);
    // Only a change of whole subimage counts, so the fractions of a running animation do not force
    // a rebuild.
    content = mix_round(content, std::floor(o.subimage));
    const Box b = sprite_box(o, s);
    place = mix_round(mix_round(mix_round(mix_round(place, b.x), b.y), b.w), b.h);
  });
  for (const Drawing::DrawnText& t : drawing_.drawn_texts()) {
    content = mix(mix(content, static_cast<std::uint64_t>(t.owner)), t.text);
    place = mix_round(mix_round(place, t.left), t.top);
  }
  for (const Drawing::DrawnCanvas& c : drawing_.drawn_canvases()) place = mix_round(mix_round(place, c.x), c.y);
  // The signatures are only stored here; snapshot compares them on demand, so frames that nobody
  // asks about cost no build.
  seen_content_ = content;
  seen_place_ = place;
}

void Accessibility::draw_focus(Renderer& r) {
  const Object* o = focus_ != kNoObject ? objects_.find(focus_) : nullptr;
  if (!o) return;
  const Box b = sprite_box(*o, registry_.sprite(o->sprite));
  if (b.empty()) return;
  // A light ring inside a dark one, so that it shows on the night sky and on the parchment alike.
  auto ring = [&r](double x, double y, double w, double h, double t, Color c) {
    // Four strips just outside the rectangle: top and bottom include the corners, and the sides
    // fill the gap between them without overlap.
    r.fill_rect(x - t, y - t, w + 2 * t, t, c, 1);
    r.fill_rect(x - t, y + h, w + 2 * t, t, c, 1);
    r.fill_rect(x - t, y, t, h, c, 1);
    r.fill_rect(x + w, y, t, h, c, 1);
  };
  // The dark ring starts where the light one ends. Round a 100 by 50 box the light ring reaches
  // 106 by 56 and the dark one 110 by 60.
  ring(b.x - kRingWidth, b.y - kRingWidth, b.w + 2 * kRingWidth, b.h + 2 * kRingWidth, 2, kRingDark);
  ring(b.x, b.y, b.w, b.h, kRingWidth, kRingLight);
}

}  // namespace tarot
