// The app framework: screens of objects run by a frame loop at 60 frames a second.
//
// Order of one frame (run_frame):
//   1. touch events: a touch that went down presses, a touch that was lifted
//      releases, each delivered to the one object the user sees on top at that
//      point (see Touch dispatch below);
//   2. timers count down; a timer reaching 0 runs its handler;
//   3. every object's update, in creation order (a controller before what it creates);
//   4. motion by speed and direction, and sub-image animation;
//   5. every object's end-of-frame update;
//   6. drawing by depth (larger depth first), then creation order;
//   7. the switch, restart or end asked for during the frame.
// Objects created during a phase take part from the next phase that begins.
//
// Touch dispatch: the candidates are the objects whose drawn image (sprite at its
// sub-image, scales and rotation) contains the point. The one drawn last among
// them is on top; it alone gets the event, whether or not its kind handles it, so
// a panel drawn over other objects keeps taps from reaching what lies under it.
// Objects without a sprite are never touched.
//
// Shape: Game owns its five services (Registry, Objects, Screens, Input, Drawing)
// as members and hands each out by reference; code takes the one it uses, and
// Game& only where it needs several. The services know each other only through
// the references they are built with; what the frame loop alone may call takes a
// FrameStep, which only Game can make.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/accessibility.h"
#include "engine/object.h"
#include "engine/ports.h"
#include "engine/text_layout.h"

namespace tarot {

class Game;

inline constexpr int kScreenWidth = 1024;
inline constexpr int kScreenHeight = 600;
inline constexpr int kFramesPerSecond = 60;

struct SpriteInfo {
  SheetHandle sheet = 0;
  int frame_w = 0, frame_h = 0;  // sheet pixels
  int columns = 1, count = 1;
  double density = 1;            // sheet pixels per logical pixel
  // The point of a frame, in logical pixels from its top-left corner, that lies
  // on an object's position; scaling and rotation are about it. Unset: the centre.
  std::optional<double> origin_x, origin_y;
  double width() const { return frame_w / density; }
  double height() const { return frame_h / density; }
  double ox() const { return origin_x.value_or(width() / 2); }
  double oy() const { return origin_y.value_or(height() / 2); }
};

struct Placed {
  std::string kind;
  double x = 0, y = 0;
  std::function<void(Object&)> creation_code;  // runs right after the kind's creation handler
};

struct Screen {
  std::string name;
  std::vector<Placed> objects;                          // created in this order on entry
  std::vector<std::function<void(Game&)>> start_code;  // in this order, once every placed object exists
};

// The shared drawing state: stays in force until changed, across objects and frames.
struct DrawState {
  std::string font;
  Color color = 0x000000;
  HAlign halign = HAlign::left;
  VAlign valign = VAlign::top;
  double alpha = 1;
};

struct TouchState {
  bool pressed = false;   // went down this frame
  bool held = false;
  bool released = false;  // lifted this frame
  double x = 0, y = 0;
  // The press went to an object with a press handler of its own (a button, an
  // arrow), rather than to something that only answers a release, or nothing.
  bool press_handled = false;
  // Claimed as a drag (claim_touch): its lift presses nothing.
  bool claimed = false;
};

// Opens a service's frame-loop steps to Game alone: only Game can make one.
class FrameStep {
  friend class Game;
  FrameStep() = default;
};

// Ownership and lifetimes, for every service below:
//  - The Game owns every kind, screen, sprite entry, font entry and object; a
//    caller never frees what it is handed.
//  - An Object* (create, find, first, all) stays valid while the object lives.
//    Once it is destroyed, it stays allocated only until the next sweep of the
//    list (after the end-of-frame updates, and at the end of the frame): to keep
//    hold of an object across frames, keep its id and find() it again.
//  - A Kind* (find_kind) or SpriteInfo* (sprite) stays valid for the Game's life;
//    adding one of the same name again changes what it points to.
//  - A Screen* (find_screen) stays valid until the next add_screen.
//  - No call throws. A name of nothing (a kind, screen or sprite never added)
//    answers nullptr, false or nothing and changes nothing; create, change_kind,
//    place, add_start_code and a switch to such a screen also write a debug line.
//  - The services are not copyable: handlers keep references to them.

// What the layers register before the first screen is entered: kinds, screens
// and their layouts, sprites, fonts and the writer of the app-wide variables.
class Registry {
 public:
  explicit Registry(Device& log) : log_(log) {}
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // A later kind of the same name replaces it.
  void add_kind(Kind kind);
  const Kind* find_kind(std::string_view name) const;
  // Adds a screen at the end of the screen order.
  void add_screen(Screen screen);
  // A screen added before, to place more objects on it; nullptr when there is none.
  Screen* find_screen(std::string_view name);
  const Screen* find_screen(std::string_view name) const;
  // Every screen, in screen order.
  const std::vector<Screen>& screens() const { return screens_; }
  // Appends `layout` to what stands on the screen, so a layer can add its own
  // objects to a screen another layer made. False, with a debug line, when there
  // is no screen of that name; nothing changes then.
  bool place(std::string_view screen, std::span<const Placed> layout);
  // Appends start code; what the screen had runs first. False, with a debug line,
  // when there is no screen of that name.
  bool add_start_code(std::string_view screen, std::function<void(Game&)> code);
  void add_sprite(const std::string& name, SpriteInfo info) { sprites_[name] = info; }
  // Moves a loaded sprite's origin; false when there is no sprite of that name.
  bool set_sprite_origin(std::string_view name, double x, double y);
  const SpriteInfo* sprite(std::string_view name) const;
  void add_font(const std::string& name, FontHandle font) { fonts_[name] = font; }
  // The font of that name; else the first by name; 0 when no font was added.
  FontHandle font(std::string_view name) const;
  // Writes the app-wide variables into the state dump.
  void set_globals_writer(std::function<void(FieldWriter&)> w) { globals_writer_ = std::move(w); }
  // Runs that writer; nothing without one.
  void write_globals(FieldWriter& out) const {
    if (globals_writer_) globals_writer_(out);
  }

 private:
  std::map<std::string, Kind, std::less<>> kinds_;
  std::vector<Screen> screens_;
  std::map<std::string, SpriteInfo, std::less<>> sprites_;
  std::map<std::string, FontHandle, std::less<>> fonts_;
  std::function<void(FieldWriter&)> globals_writer_;
  Device& log_;
};

// The objects of the current screen and the persistent ones, in creation order.
class Objects {
 public:
  Objects(const Registry& registry, Device& log) : registry_(registry), log_(log) {}
  Objects(const Objects&) = delete;
  Objects& operator=(const Objects&) = delete;

  // Creates an object of a kind at a point; its creation handler runs at once.
  // An unknown kind is a programming error: it is logged and nullptr returned.
  Object* create(std::string_view kind, double x, double y);
  // create, as the kind's family; nullptr also when the kind is of another family.
  template <class F>
  F* create_as(std::string_view kind, double x, double y) { return dynamic_cast<F*>(create(kind, x, y)); }
  // Runs the destruction handler at once; from then on find(), count(), first()
  // and all() pass the object over, and the next sweep frees it. Twice is once.
  void destroy(Object& o);
  // Turns `o` into `kind` in place. The new kind must be of the same family;
  // otherwise nothing changes and a debug line says why.
  void change_kind(Object& o, std::string_view kind);
  // The live object of that id; nullptr when there is none.
  Object* find(ObjectId id) const;
  template <class F>
  F* find_as(ObjectId id) const { return dynamic_cast<F*>(find(id)); }
  // The live objects of a kind: how many, the first created, all in creation order.
  int count(std::string_view kind) const;
  Object* first(std::string_view kind) const;
  std::vector<Object*> all(std::string_view kind) const;
  // Calls `fn(const Object&)` on every live object, in creation order; one
  // created meanwhile is left out.
  template <class Fn>
  void each(Fn&& fn) const {
    const std::size_t n = objects_.size();
    for (std::size_t i = 0; i < n; ++i) {
      const Object& o = *objects_[i];
      if (o.alive()) fn(o);
    }
  }
  // Whether (px, py) lies on the object's drawn image; false without a sprite.
  bool point_on(const Object& o, double px, double py) const;
  // The live objects in drawing order: larger depth first, then creation order.
  std::vector<Object*> draw_order() const;
  // The object a touch at (px, py) reaches: the one drawn last whose image holds it.
  Object* object_at(double px, double py) const;

  // --- steps of the frame loop, each over the objects that existed when it began ---
  void run_timers(FrameStep);
  void run_updates(FrameStep);
  void move_and_animate(FrameStep);
  void run_end_updates(FrameStep);
  // The leave handlers of every object but the persistent ones, then their destruction.
  void leave_screen(FrameStep);
  // Frees the destroyed objects.
  void sweep(FrameStep);

 private:
  void free_destroyed();
  template <class Fn>
  void each_live(Fn&& fn) {
    const std::size_t n = objects_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Object& o = *objects_[i];
      if (o.alive()) fn(o);
    }
  }

  std::vector<std::unique_ptr<Object>> objects_;  // creation order, so sorted by id
  ObjectId next_id_ = 100000;
  const Registry& registry_;
  Device& log_;
};

// Moving between screens. Each request is carried out at the end of the frame in
// which it is made; the last request of a frame wins.
class Screens {
 public:
  Screens(const Registry& registry, Device& log) : registry_(registry), log_(log) {}
  Screens(const Screens&) = delete;
  Screens& operator=(const Screens&) = delete;

  // A name of no screen is logged when the switch comes, and the screen stays.
  void goto_screen(std::string_view name);
  // The screen after the current one in the screen order; logged on the last.
  void goto_next_screen();
  void restart_screen();
  // From the end of this frame on, run_frame does nothing.
  void end_app();
  const std::string& screen_name() const { return current_; }
  bool ended() const { return ended_; }

  // --- steps of the frame loop ---
  // Takes the frame's request: the screen to enter now, or nullptr for none,
  // for the end of the app, or for a name of no screen (logged).
  const Screen* take_request(FrameStep);
  // The screen entered is `name` from here on.
  void entered(const std::string& name, FrameStep) { current_ = name; }

 private:
  enum class Pending { none, go, restart, end };
  Pending pending_ = Pending::none;
  std::string pending_screen_;
  std::string current_;
  bool ended_ = false;
  const Registry& registry_;
  Device& log_;
};

// Touch and the back key: queued by the platform or a script, seen by the
// objects in the next frame.
class Input {
 public:
  Input() = default;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  void touch_down(double x, double y);
  void touch_move(double x, double y);
  void touch_up();
  void press_back() { back_pending_ = true; }
  // Makes the held touch a drag of whatever scrolls under it: its lift is
  // delivered to no object, so a swipe over a button or a card does not press it.
  void claim_touch() { touch_.claimed = touch_.held; }
  // What this frame sees.
  const TouchState& touch() const { return touch_; }
  bool back_pressed() const { return back_now_; }

  // --- step 1 of the frame loop ---
  // Takes the queued events in order, each press and release going to the
  // object on top at its point (see Touch dispatch above).
  void deliver(const Objects& objects, FrameStep);

 private:
  struct TouchEvent { enum Type { down, move, up } type; double x, y; };
  void dispatch(const Objects& objects, double px, double py, bool press);

  std::vector<TouchEvent> touch_queue_;
  bool back_pending_ = false;
  bool back_now_ = false;
  TouchState touch_;
};

// Drawing, inside draw handlers: the shared drawing state, sprites, text and the
// off-screen canvases. Canvases are owned by the object that creates them, which
// frees them; a lost canvas stays a dead handle until freed or made again.
class Drawing {
 public:
  Drawing(Renderer& renderer, const Registry& registry, const std::int64_t& frame)
      : renderer_(renderer), registry_(registry), frame_now_(frame) {}
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

  DrawState& draw_state() { return draw_; }
  void set_font(std::string_view name) { draw_.font = name; }
  void set_color(Color c) { draw_.color = c; }
  void set_halign(HAlign a) { draw_.halign = a; }
  void set_valign(VAlign a) { draw_.valign = a; }
  void set_alpha(double a) { draw_.alpha = a; }
  void draw_self(const Object& o);
  // An unknown sprite draws nothing.
  void draw_sprite(std::string_view sprite, double subimage, double x, double y, double xscale = 1,
                   double yscale = 1, double angle = 0, double alpha = 1);
  // One line per CR LF, CR or LF; no wrapping.
  void draw_text(double x, double y, std::string_view text);
  void draw_text_transformed(double x, double y, std::string_view text, double xscale, double yscale,
                             double angle);
  // Wrapped at `width` (<= 0: no wrapping) with `line_spacing` between line tops
  // (< 0: the font's own line height).
  void draw_text_ext(double x, double y, std::string_view text, double line_spacing, double width);
  void draw_text_ext_transformed(double x, double y, std::string_view text, double line_spacing,
                                 double width, double xscale, double yscale, double angle);
  // Height of `text` wrapped as draw_text_ext would draw it in the current font.
  double text_height_ext(std::string_view text, double line_spacing, double width);
  double text_width(std::string_view text);

  // 0 when the renderer could not make one.
  CanvasHandle canvas_create(int w, int h);
  void canvas_free(CanvasHandle c);
  bool canvas_exists(CanvasHandle c) const;
  // 0, or a canvas that no longer exists: back to the screen.
  void canvas_target(CanvasHandle c);
  void canvas_clear(Color c, double alpha);
  void canvas_draw(CanvasHandle c, double x, double y);
  void lose_canvases();

  // The texts drawn in the last frame, for the state dump.
  struct DrawnText {
    std::string text, font;
    Color color;
    double x, y;
    HAlign halign;
    VAlign valign;
    double alpha;
    bool canvas;
    // Not in the state dump: who drew it, where (in the space of its target) and into which canvas.
    ObjectId owner = kNoObject;
    double left = 0, top = 0, width = 0, height = 0;
    CanvasHandle target = 0;
  };
  const std::vector<DrawnText>& drawn_texts() const { return last_texts_; }
  // The canvases drawn on the screen in the last frame, and by whom.
  struct DrawnCanvas {
    ObjectId owner;
    CanvasHandle canvas;
    double x, y;
  };
  const std::vector<DrawnCanvas>& drawn_canvases() const { return last_canvases_; }

  // --- steps of the frame loop (phase 6, and after it) ---
  void begin_frame(FrameStep);
  // The object's draw handler, or its sprite when it has none; drawing goes back
  // to the screen after it.
  void draw_object(Object& o, FrameStep);
  // Finishes the frame: what it drew becomes the last frame's texts and canvases.
  void end_frame(FrameStep);
  // Drops the text layouts not used for a while, once a second.
  void trim_layouts(FrameStep);

 private:
  void draw_layout(const TextLayout& layout, double x, double y, double xscale, double yscale,
                   double angle, std::string_view original);
  FontHandle current_font() const;
  const TextLayout& layout_for(std::string_view text, double line_spacing, double width);

  DrawState draw_;
  CanvasHandle target_ = 0;
  std::vector<DrawnText> texts_, last_texts_;
  std::vector<DrawnCanvas> canvases_, last_canvases_;
  ObjectId drawer_ = kNoObject;  // the object whose draw handler runs
  LayoutCache layouts_;
  Renderer& renderer_;
  const Registry& registry_;
  const std::int64_t& frame_now_;
};

// The app framework: the five services above and the frame loop that runs them.
// A screen's code touches the services; the platform drives run_frame, and the
// state dump (engine/state_dump.h) reads them. Not copyable: objects and
// handlers keep references to it.
class Game {
 public:
  // The platform's services; each must outlive the Game.
  struct Services {
    Renderer* renderer = nullptr;
    Audio* audio = nullptr;
    Device* device = nullptr;
    AdNetwork* ads = nullptr;
  };

  explicit Game(Services services);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Enters the named screen, or the first one added when there is none of that
  // name: its objects are created before frame 1. Without screens, nothing.
  void start(std::string_view first_screen = {});
  // One frame, in the order described at the top of this file.
  void run_frame();
  // Whether frames draw (phase 6), on by default. A loop that has fallen behind
  // runs its extra frames without drawing; the texts of the last frame drawn stay.
  void set_drawing(bool on) { draw_frames_ = on; }
  std::int64_t frame() const { return frame_; }

  Registry& registry() { return registry_; }
  const Registry& registry() const { return registry_; }
  Objects& objects() { return objects_; }
  const Objects& objects() const { return objects_; }
  Screens& screens() { return screens_; }
  const Screens& screens() const { return screens_; }
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  Drawing& drawing() { return drawing_; }
  const Drawing& drawing() const { return drawing_; }
  // What a screen reader or a keyboard is offered (engine/accessibility.h).
  Accessibility& accessibility() { return access_; }

  Audio& audio() { return *services_.audio; }
  const Audio& audio() const { return *services_.audio; }
  Device& device() { return *services_.device; }
  const Device& device() const { return *services_.device; }
  AdNetwork& ads() { return *services_.ads; }
  const AdNetwork& ads() const { return *services_.ads; }
  Renderer& renderer() { return *services_.renderer; }
  void log(const std::string& line) { services_.device->log(line); }

 private:
  void enter(const Screen& screen);

  Services services_;
  std::int64_t frame_ = 0;
  bool draw_frames_ = true;
  Registry registry_;
  Objects objects_;
  Screens screens_;
  Input input_;
  Drawing drawing_;
  Accessibility access_;
};

}  // namespace tarot
