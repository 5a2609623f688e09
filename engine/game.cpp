/*
 * Runs the game one frame at a time: it delivers queued touches, counts timers, runs updates,
 * moves objects, draws them, and only then acts on a request to change screen. Kinds, screens,
 * sprites and fonts are looked up by name in the registry, and objects are made from those kinds
 * and kept in creation order. Handlers may destroy objects or ask for another screen at any point,
 * because both are only noted when asked for and carried out at fixed points of the frame. Drawing
 * also records the texts and canvases it puts out, and the lists of the last finished frame are
 * kept while the next is built.
 */
#include "engine/game.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/numeric.h"

namespace tarot {
namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

}  // namespace

// --- Object ------------------------------------------------------------------

void Object::set_timer(int t, int frames) {
  // An index outside the timers is ignored. A count of 1 fires on the next pass of run_timers,
  // while 0 or less never fires and so stops the timer.
  if (t >= 0 && t < kTimers) timers_[t] = frames;
}

// Angles run counter-clockwise from the right while y runs down, hence the minus: a target
// straight above gives 90. Only direction and speed are set, so the object does not stop at the
// target, and if it already stands there the angle is 0 and it moves right.
void Object::move_towards(double tx, double ty, double s) {
  direction = std::atan2(-(ty - y), tx - x) / kDegToRad;
  speed = s;
}

// --- Game: set-up --------------------------------------------------------------

Game::Game(Services services)
    : services_(services),
      registry_(*services.device),
      objects_(registry_, *services.device),
      screens_(registry_, *services.device),
      drawing_(*services.renderer, registry_, frame_),
      access_(registry_, objects_, screens_, input_, drawing_) {}

Game::~Game() = default;

void Registry::add_kind(Kind kind) {
  // The name is copied out first because the kind itself is moved into the map by the same call. A
  // kind added under a name already in use replaces the earlier one.
  std::string name = kind.name;
  kinds_.insert_or_assign(std::move(name), std::move(kind));
}

const Kind* Registry::find_kind(std::string_view name) const {
  auto it = kinds_.find(name);
  return it == kinds_.end() ? nullptr : &it->second;
}

// The order of adding matters: goto_next_screen steps through it and start falls back to the
// first. Growing the list may move the screens in memory, so a pointer from find_screen must not
// be kept across this call.
void Registry::add_screen(Screen screen) { screens_.push_back(std::move(screen)); }

Screen* Registry::find_screen(std::string_view name) {
  for (Screen& s : screens_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

const Screen* Registry::find_screen(std::string_view name) const {
  for (const Screen& s : screens_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

bool Registry::place(std::string_view screen, std::span<const Placed> layout) {
  Screen* s = find_screen(screen);
  if (!s) {
    log_.log("place: no screen named " + std::string(screen));
    return false;
  }
  // Layouts add up, so several callers can place objects on one screen; enter creates them in the
  // order they were placed.
  s->objects.insert(s->objects.end(), layout.begin(), layout.end());
  return true;
}

bool Registry::add_start_code(std::string_view screen, std::function<void(Game&)> code) {
  Screen* s = find_screen(screen);
  if (!s) {
    log_.log("add_start_code: no screen named " + std::string(screen));
    return false;
  }
  // Start codes run in the order added, once all the placed objects of the screen exist.
  s->start_code.push_back(std::move(code));
  return true;
}

const SpriteInfo* Registry::sprite(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second;
}

FontHandle Registry::font(std::string_view name) const {
  auto it = fonts_.find(name);
  if (it != fonts_.end()) return it->second;
  // An unknown name still gives a usable font, the first one held. 0 means that no font is loaded,
  // and draw_layout then draws nothing.
  return fonts_.empty() ? 0 : fonts_.begin()->second;
}

bool Registry::set_sprite_origin(std::string_view name, double x, double y) {
  auto it = sprites_.find(name);
  // The sprite must have been added before its origin can be set.
  if (it == sprites_.end()) return false;
  it->second.origin_x = x;
  it->second.origin_y = y;
  return true;
}

void Game::start(std::string_view first_screen) {
  const std::vector<Screen>& screens = registry_.screens();
  if (screens.empty()) return;
  // The first screen stands in when no screen has the name asked for.
  const Screen* s = &screens.front();
  for (const Screen& sc : screens) {
    if (sc.name == first_screen) s = &sc;
  }
  enter(*s);
}

// --- objects ---------------------------------------------------------------------

Object* Objects::create(std::string_view kind_name, double x, double y) {
  const Kind* kind = registry_.find_kind(kind_name);
  if (!kind) {
    log_.log("create: no kind named " + std::string(kind_name));
    return nullptr;
  }
  std::unique_ptr<Object> o = kind->make();
  // Ids only grow and objects are only appended, which keeps the list sorted by id; the binary
  // search in find depends on it.
  o->id_ = next_id_++;
  o->kind_ = kind;
  o->x = x;
  o->y = y;
  o->sprite = kind->sprite;
  o->depth = kind->depth;
  o->persistent = kind->persistent;
  Object* raw = o.get();
  objects_.push_back(std::move(o));
  // The object is in the list before its handler runs, so the handler can find it and create
  // others. The list may then grow, but it holds pointers, so raw stays good.
  if (kind->on_create) kind->on_create(*raw);
  return raw;
}

void Objects::destroy(Object& o) {
  if (!o.alive_) return;
  // The mark is set before the handler runs, so a handler that destroys its own object again
  // returns at once. The memory stays until free_destroyed, which keeps pointers held by the
  // running frame valid.
  o.alive_ = false;
  if (o.kind_->on_destroy) o.kind_->on_destroy(o);
}

void Objects::change_kind(Object& o, std::string_view kind_name) {
  const Kind* kind = registry_.find_kind(kind_name);
  if (!kind || kind->family != o.kind_->family) {
    log_.log("change_kind: cannot turn " + o.kind_->name + " into " + std::string(kind_name));
    return;
  }
  // The object keeps its id, place, depth and persistence, and its sprite too if the new kind
  // names none. The new kind's on_create runs on it, but the old kind's on_destroy does not.
  o.kind_ = kind;
  if (!kind->sprite.empty()) o.sprite = kind->sprite;
  if (kind->on_create) kind->on_create(o);
}

Object* Objects::find(ObjectId id) const {
  // Ids grow with creation order, so the list is sorted by id.
  auto it = std::lower_bound(objects_.begin(), objects_.end(), id,
                             [](const std::unique_ptr<Object>& o, ObjectId v) { return o->id_ < v; });
  if (it == objects_.end() || (*it)->id_ != id || !(*it)->alive_) return nullptr;
  return it->get();
}

int Objects::count(std::string_view kind) const {
  int n = 0;
  for (const auto& o : objects_) n += (o->alive_ && o->kind_->name == kind) ? 1 : 0;
  return n;
}

Object* Objects::first(std::string_view kind) const {
  for (const auto& o : objects_) {
    if (o->alive_ && o->kind_->name == kind) return o.get();
  }
  return nullptr;
}

std::vector<Object*> Objects::all(std::string_view kind) const {
  std::vector<Object*> out;
  for (const auto& o : objects_) {
    if (o->alive_ && o->kind_->name == kind) out.push_back(o.get());
  }
  // The list is in creation order. Its pointers are good only until the next sweep, so keep an id
  // and use find to hold on to an object for longer.
  return out;
}

bool Objects::point_on(const Object& o, double px, double py) const {
  const SpriteInfo* s = registry_.sprite(o.sprite);
  if (!s || !o.alive_) return false;
  // Into the image's own frame: undo the rotation, then the scales.
  double dx = px - o.x, dy = py - o.y;
  double a = o.angle * kDegToRad;
  double lx = dx * std::cos(a) - dy * std::sin(a);
  double ly = dx * std::sin(a) + dy * std::cos(a);
  // A zero scale would divide by zero below, and an object squeezed to nothing cannot be touched
  // anyway.
  if (o.xscale == 0 || o.yscale == 0 || s->width() <= 0 || s->height() <= 0) return false;
  // Then into frame pixels from the frame's top-left corner.
  double u = lx / o.xscale + s->ox(), v = ly / o.yscale + s->oy();
  // The whole frame rectangle counts, edges included, whatever its pixels or the object's alpha.
  return u >= 0 && u <= s->width() && v >= 0 && v <= s->height();
}

std::vector<Object*> Objects::draw_order() const {
  std::vector<Object*> order;
  order.reserve(objects_.size());
  for (const auto& o : objects_) {
    if (o->alive_) order.push_back(o.get());
  }
  // Greater depth is drawn first and so lies underneath: depth 10 is covered by depth 0. The sort
  // must be stable so that, at equal depth, the object created later lies on top.
  std::stable_sort(order.begin(), order.end(), [](const Object* a, const Object* b) { return a->depth > b->depth; });
  return order;
}

Object* Objects::object_at(double px, double py) const {
  std::vector<Object*> order = draw_order();
  // Walks the drawing order backwards, so the topmost object wins. An object without a sprite is
  // never found, as point_on refuses it.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (point_on(**it, px, py)) return *it;
  }
  return nullptr;
}

void Objects::free_destroyed() {
  // Erasing keeps the order of the rest, so the list stays sorted by id. It must not run while the
  // list is being walked or while a drawing order is in use.
  std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return !o->alive_; });
}

void Objects::sweep(FrameStep) { free_destroyed(); }

void Objects::run_timers(FrameStep) {
  each_live([](Object& o) {
    for (int t = 0; t < Object::kTimers; ++t) {
      if (o.timers_[t] > 0 && --o.timers_[t] == 0) {
        // The timer is set to -1 before the handler runs, so the handler can start it again. If it
        // starts a timer of a higher index with 1 frame, that one fires in this same pass.
        o.timers_[t] = -1;
        if (o.kind_->on_timer && o.alive_) o.kind_->on_timer(o, t);
      }
    }
  });
}

void Objects::run_updates(FrameStep) {
  each_live([](Object& o) {
    if (o.kind_->on_update) o.kind_->on_update(o);
  });
}

void Objects::move_and_animate(FrameStep) {
  each_live([this](Object& o) {
    if (o.speed != 0) {
      o.x += o.speed * std::cos(o.direction * kDegToRad);
      o.y -= o.speed * std::sin(o.direction * kDegToRad);
    }
    if (o.animate) {
      if (const SpriteInfo* s = registry_.sprite(o.sprite); s && s->count > 1) {
        // The sub-image advances by one each frame and wraps: with 4 frames, 3 is followed by 0.
        o.subimage = std::fmod(o.subimage + 1, s->count);
      }
    }
  });
}

void Objects::run_end_updates(FrameStep) {
  each_live([](Object& o) {
    if (o.kind_->on_end_update) o.kind_->on_end_update(o);
  });
}

void Objects::leave_screen(FrameStep) {
  // Two passes, so that each on_leave still finds the other objects of the screen alive. Both go
  // by index and read the size anew, because a handler may create objects and make the list grow.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    Object& o = *objects_[i];
    if (o.alive_ && !o.persistent && o.kind_->on_leave) o.kind_->on_leave(o);
  }
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    Object& o = *objects_[i];
    if (!o.persistent) destroy(o);
  }
  free_destroyed();
}

// --- screens -----------------------------------------------------------------------

void Screens::goto_screen(std::string_view name) {
  // Only notes the request. A later request in the same frame, a restart or an end included,
  // replaces it.
  pending_ = Pending::go;
  pending_screen_ = name;
}

void Screens::goto_next_screen() {
  const std::vector<Screen>& screens = registry_.screens();
  for (std::size_t i = 0; i + 1 < screens.size(); ++i) {
    if (screens[i].name == current_) {
      goto_screen(screens[i + 1].name);
      return;
    }
  }
  log_.log("goto_next_screen: " + current_ + " is the last screen");
}

void Screens::restart_screen() { pending_ = Pending::restart; }

void Screens::end_app() { pending_ = Pending::end; }

const Screen* Screens::take_request(FrameStep) {
  Pending p = pending_;
  // Cleared before it is acted on, so a request naming an unknown screen is logged once and
  // dropped, and the current screen goes on.
  pending_ = Pending::none;
  switch (p) {
    case Pending::none: return nullptr;
    // Nothing is left or entered on an end; the next run_frame returns at once.
    case Pending::end: ended_ = true; return nullptr;
    case Pending::restart:
    case Pending::go: {
      const std::string& name = p == Pending::restart ? current_ : pending_screen_;
      const Screen* s = registry_.find_screen(name);
      if (!s) log_.log("goto_screen: no screen named " + name);
      return s;
    }
  }
  return nullptr;
}

void Game::enter(const Screen& screen) {
  // The new screen is made current before any object is created. Each object's creation code runs
  // after its on_create and before the next object exists, so it can rely only on objects placed
  // earlier.
  screens_.entered(screen.name, FrameStep{});
  for (const Placed& p : screen.objects) {
    Object* o = objects_.create(p.kind, p.x, p.y);
    if (o && p.creation_code) p.creation_code(*o);
  }
  for (const auto& code : screen.start_code) {
    if (code) code(*this);
  }
}

// --- input and the frame loop ----------------------------------------------------------

void Input::touch_down(double x, double y) { touch_queue_.push_back({TouchEvent::down, x, y}); }
void Input::touch_move(double x, double y) { touch_queue_.push_back({TouchEvent::move, x, y}); }
// A lift carries no place of its own; deliver uses the last point the touch was at.
void Input::touch_up() { touch_queue_.push_back({TouchEvent::up, 0, 0}); }

void Input::dispatch(const Objects& objects, double px, double py, bool press) {
  Object* o = objects.object_at(px, py);
  if (!o) return;
  const Handler& h = press ? o->kind().on_press : o->kind().on_release;
  // Tells whether the object touched had a press handler. It stays false, as deliver set it, when
  // the touch hits nothing.
  if (press) touch_.press_handled = static_cast<bool>(h);
  if (h) h(*o);
}

void Input::deliver(const Objects& objects, FrameStep) {
  // These two last one frame. A tap that goes down and up between two frames sets both, with held
  // false again at the end.
  touch_.pressed = touch_.released = false;
  // The back key is handed over for exactly one frame, and a press that comes later waits for the
  // next.
  back_now_ = back_pending_;
  back_pending_ = false;
  for (const TouchEvent& e : touch_queue_) {
    switch (e.type) {
      case TouchEvent::down:
        touch_.held = touch_.pressed = true;
        touch_.claimed = touch_.press_handled = false;
        touch_.x = e.x;
        touch_.y = e.y;
        dispatch(objects, e.x, e.y, true);
        break;
      case TouchEvent::move:
        touch_.x = e.x;
        touch_.y = e.y;
        break;
      case TouchEvent::up:
        // A lift without a touch held is ignored. The release goes to whatever lies under the last
        // point, which need not be the object pressed, and to none if the touch was claimed.
        if (touch_.held) {
          touch_.held = false;
          touch_.released = true;
          if (!touch_.claimed) dispatch(objects, touch_.x, touch_.y, false);
        }
        break;
    }
  }
  touch_queue_.clear();
}

void Game::run_frame() {
  if (screens_.ended()) return;
  ++frame_;
  const FrameStep step;

  // 1. Touch and keys.
  input_.deliver(objects_, step);
  // 2. Timers.
  objects_.run_timers(step);
  // 3. Updates.
  objects_.run_updates(step);
  // 4. Motion and animation.
  objects_.move_and_animate(step);
  // 5. End-of-frame updates.
  objects_.run_end_updates(step);
  // Frees what was destroyed in steps 1 to 5 before the drawing order is taken.
  objects_.sweep(step);

  // 6. Drawing.
  if (draw_frames_) {
    drawing_.begin_frame(step);
    for (Object* o : objects_.draw_order()) {
      // A draw handler may destroy an object that comes later in the order; it is still in memory
      // until the sweep below, but must not be drawn.
      if (o->alive()) drawing_.draw_object(*o, step);
    }
    access_.draw_focus(renderer());
    drawing_.end_frame(step);
  }
  drawing_.trim_layouts(step);

  audio().advance_frame();

  // 7. The switch, restart or end asked for during the frame.
  bool switched = false;
  // Done after drawing, so the old screen is shown whole in this frame and the new one first
  // appears in the next.
  if (const Screen* next = screens_.take_request(step)) {
    objects_.leave_screen(step);
    enter(*next);
    switched = true;
  }
  objects_.sweep(step);
  access_.frame_done(draw_frames_, switched);
}

// --- drawing ---------------------------------------------------------------------------

void Drawing::draw_self(const Object& o) {
  if (!o.sprite.empty()) draw_sprite(o.sprite, o.subimage, o.x, o.y, o.xscale, o.yscale, o.angle, o.alpha);
}

void Drawing::draw_sprite(std::string_view name, double subimage, double x, double y, double xscale, double yscale,
                          double angle, double alpha) {
  const SpriteInfo* s = registry_.sprite(name);
  if (!s || s->count <= 0) return;
  int frame = static_cast<int>(std::floor(subimage)) % s->count;
  // The remainder of a negative number is negative in C++: with 4 frames, sub-image -1 gives -1
  // and becomes 3, while 5.7 gives 1.
  if (frame < 0) frame += s->count;
  // Frames fill the sheet row by row: with 4 columns, frame 5 is the second in the second row.
  int sx = (frame % s->columns) * s->frame_w, sy = (frame / s->columns) * s->frame_h;
  // The renderer places the frame by its centre: from the origin to the centre,
  // scaled, then rotated counter-clockwise on a screen whose y runs down.
  double dx = (s->width() / 2 - s->ox()) * xscale, dy = (s->height() / 2 - s->oy()) * yscale;
  double a = angle * kDegToRad;
  // An offset of 10 to the right at angle 90 puts the centre 10 above the origin. point_on undoes
  // this same turn, so the two must change together or touches miss the picture.
  double cx = x + dx * std::cos(a) + dy * std::sin(a), cy = y - dx * std::sin(a) + dy * std::cos(a);
  renderer_.draw_sheet(s->sheet, sx, sy, s->frame_w, s->frame_h, cx, cy, s->width() * xscale, s->height() * yscale,
                        angle, alpha);
}

FontHandle Drawing::current_font() const { return registry_.font(draw_.font); }

const TextLayout& Drawing::layout_for(std::string_view text, double line_spacing, double width) {
  FontHandle font = current_font();
  Renderer& r = renderer_;
  // A negative spacing stands for the font's own line height.
  double spacing = line_spacing < 0 ? (font ? r.line_height(font) : 0) : line_spacing;
  MeasureFn measure = [&r, font](std::string_view s) { return font ? static_cast<double>(r.text_width(font, s)) : 0.0; };
  return layouts_.get(font, text, spacing, width, measure, frame_now_);
}

void Drawing::draw_layout(const TextLayout& layout, double x, double y, double xscale, double yscale, double angle,
                          std::string_view original) {
  FontHandle font = current_font();
  double box_w = layout.width * std::fabs(xscale), box_h = layout.height() * std::fabs(yscale);
  double box_x = x - (draw_.halign == HAlign::center ? box_w / 2 : draw_.halign == HAlign::right ? box_w : 0);
  double box_y = y - (draw_.valign == VAlign::middle ? box_h / 2 : draw_.valign == VAlign::bottom ? box_h : 0);
  // Recorded even when there is no font to draw with. The box allows for scale and alignment but
  // not for the angle: a text 200 wide centred on x 512 has its box start at 412.
  texts_.push_back(DrawnText{std::string(original), draw_.font, draw_.color, x, y, draw_.halign, draw_.valign,
                             draw_.alpha, target_ != 0, drawer_, box_x, box_y, box_w, box_h, target_});
  if (!font) return;
  double line_h = renderer_.line_height(font);
  double block_h = layout.height();
  double top = 0;
  if (draw_.valign == VAlign::middle) top = -block_h / 2;
  if (draw_.valign == VAlign::bottom) top = -block_h;
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    // An empty line draws nothing, yet keeps its slot because the place is worked out from the
    // index.
    if (line.text.empty()) continue;
    double left = 0;
    if (draw_.halign == HAlign::center) left = -line.width / 2;
    if (draw_.halign == HAlign::right) left = -line.width;
    // Each line sits centred in its slot of line_spacing pixels.
    double ly = top + layout.line_spacing * static_cast<double>(i) + (layout.line_spacing - line_h) / 2;
    renderer_.draw_text_line(font, line.text, x + left * xscale, y + ly * yscale, xscale, yscale, angle, x, y,
                             draw_.color, draw_.alpha);
  }
}

void Drawing::draw_text(double x, double y, std::string_view text) {
  draw_text_ext_transformed(x, y, text, -1, -1, 1, 1, 0);
}

void Drawing::draw_text_transformed(double x, double y, std::string_view text, double xscale, double yscale,
                                    double angle) {
  draw_text_ext_transformed(x, y, text, -1, -1, xscale, yscale, angle);
}

void Drawing::draw_text_ext(double x, double y, std::string_view text, double line_spacing, double width) {
  draw_text_ext_transformed(x, y, text, line_spacing, width, 1, 1, 0);
}

void Drawing::draw_text_ext_transformed(double x, double y, std::string_view text, double line_spacing, double width,
                                        double xscale, double yscale, double angle) {
  draw_layout(layout_for(text, line_spacing, width), x, y, xscale, yscale, angle, text);
}

double Drawing::text_height_ext(std::string_view text, double line_spacing, double width) {
  return layout_for(text, line_spacing, width).height();
}

double Drawing::text_width(std::string_view text) { return layout_for(text, -1, -1).width; }

// --- canvases -----------------------------------------------------------------------------

CanvasHandle Drawing::canvas_create(int w, int h) { return renderer_.create_canvas(w, h); }
void Drawing::canvas_free(CanvasHandle c) {
  // Drawing goes back to the screen first, so the target never names a freed canvas.
  if (c == target_) canvas_target(0);
  renderer_.free_canvas(c);
}
bool Drawing::canvas_exists(CanvasHandle c) const { return c != 0 && renderer_.canvas_alive(c); }
void Drawing::canvas_target(CanvasHandle c) {
  // A canvas that no longer exists is replaced by 0, the screen.
  if (c != 0 && !canvas_exists(c)) c = 0;
  target_ = c;
  renderer_.set_target(c);
}
void Drawing::canvas_clear(Color c, double alpha) { renderer_.clear_target(c, alpha); }
void Drawing::canvas_draw(CanvasHandle c, double x, double y) {
  if (!canvas_exists(c)) return;
  renderer_.draw_canvas(c, x, y, draw_.alpha);
  // Only canvases put on the screen are recorded, not one drawn into another canvas.
  if (target_ == 0) canvases_.push_back(DrawnCanvas{drawer_, c, x, y});
}
void Drawing::lose_canvases() { renderer_.lose_canvases(); }

// --- the frame loop's drawing ---------------------------------------------------------------

void Drawing::begin_frame(FrameStep) {
  texts_.clear();
  canvases_.clear();
  renderer_.begin_frame(0x000000);
}

void Drawing::draw_object(Object& o, FrameStep) {
  // Marks the texts and canvases recorded from here on as this object's. Font, colour, alignment
  // and alpha are not reset between objects, so a handler must set those it depends on.
  drawer_ = o.id();
  // A draw handler takes the place of the default drawing; one that wants the object's own picture
  // as well must call draw_self.
  if (o.kind().on_draw) {
    o.kind().on_draw(o);
  } else {
    draw_self(o);
  }
  if (target_ != 0) canvas_target(0);  // a handler that forgot to direct drawing back
  drawer_ = kNoObject;
}

void Drawing::end_frame(FrameStep) {
  renderer_.end_frame();
  // The finished lists become the last frame's. The older ones swapped in here are emptied by the
  // next begin_frame.
  last_texts_.swap(texts_);
  last_canvases_.swap(canvases_);
}

void Drawing::trim_layouts(FrameStep) {
  // Runs once every kFramesPerSecond frames, whether or not frames are drawn, since layouts are
  // also made by measuring text.
  if (frame_now_ % kFramesPerSecond == 0) layouts_.trim(frame_now_);
}

}  // namespace tarot
