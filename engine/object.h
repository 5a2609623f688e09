// Objects and kinds: what stands on a screen and how it reacts.
//
// A kind is a named set of handlers (creation, update, end-of-frame update, draw,
// press, release, leaving the screen, destruction, timers). An object is an
// instance of one family class: a C++ class deriving from Object that holds the
// typed fields shared by the kinds of that family. An object can change its kind
// in place to another kind of the same family; it keeps its identity, position,
// scales, rotation, opacity and fields, and answers with the new kind's handlers.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/ports.h"

namespace tarot {

class Drawing;
class Object;
using ObjectId = int;
inline constexpr ObjectId kNoObject = -1;

// Writes named values into the state dump, each under its own name: an object's
// own fields, or the app-wide variables (engine/state_dump.cpp makes one).
class FieldWriter {
 public:
  FieldWriter(nlohmann::json& out, const Drawing& drawing) : out_(out), drawing_(drawing) {}
  FieldWriter& add(std::string_view name, double value);
  FieldWriter& add(std::string_view name, const std::string& value);
  FieldWriter& add(std::string_view name, const char* value) { return add(name, std::string(value)); }
  // Null when unset.
  FieldWriter& add(std::string_view name, const std::optional<double>& value);
  // As a whole number.
  FieldWriter& add_color(std::string_view name, Color value);
  FieldWriter& add_ref(std::string_view name, ObjectId id);
  FieldWriter& add_refs(std::string_view name, const std::vector<ObjectId>& ids);
  // Whether the canvas exists (engine/game.h, Drawing::canvas_exists).
  FieldWriter& add_canvas(std::string_view name, CanvasHandle canvas);

 private:
  nlohmann::json& out_;
  const Drawing& drawing_;
};

using Handler = std::function<void(Object&)>;

struct Kind {
  std::string name;
  std::type_index family{typeid(void)};
  std::function<std::unique_ptr<Object>()> make;
  std::string sprite;  // drawn when the kind has no draw handler; "" for none
  int depth = 0;
  bool persistent = false;
  Handler on_create, on_update, on_end_update, on_draw, on_press, on_release, on_leave, on_destroy;
  std::function<void(Object&, int timer)> on_timer;
};

// Builder that lets handlers take the family class itself:
//   KindOf<Button>("boton_menu").sprite("spr_boton_menu").on_release([](Button& b) { ... })
template <class F>
class KindOf {
 public:
  explicit KindOf(std::string name) {
    kind_.name = std::move(name);
    kind_.family = typeid(F);
    kind_.make = [] { return std::make_unique<F>(); };
  }
  KindOf& sprite(std::string s) { kind_.sprite = std::move(s); return *this; }
  KindOf& depth(int d) { kind_.depth = d; return *this; }
  KindOf& persistent() { kind_.persistent = true; return *this; }
  KindOf& on_create(std::function<void(F&)> f) { kind_.on_create = wrap(std::move(f)); return *this; }
  KindOf& on_update(std::function<void(F&)> f) { kind_.on_update = wrap(std::move(f)); return *this; }
  KindOf& on_end_update(std::function<void(F&)> f) { kind_.on_end_update = wrap(std::move(f)); return *this; }
  KindOf& on_draw(std::function<void(F&)> f) { kind_.on_draw = wrap(std::move(f)); return *this; }
  KindOf& on_press(std::function<void(F&)> f) { kind_.on_press = wrap(std::move(f)); return *this; }
  KindOf& on_release(std::function<void(F&)> f) { kind_.on_release = wrap(std::move(f)); return *this; }
  KindOf& on_leave(std::function<void(F&)> f) { kind_.on_leave = wrap(std::move(f)); return *this; }
  KindOf& on_destroy(std::function<void(F&)> f) { kind_.on_destroy = wrap(std::move(f)); return *this; }
  KindOf& on_timer(std::function<void(F&, int)> f) {
    kind_.on_timer = [f = std::move(f)](Object& o, int t) { f(static_cast<F&>(o), t); };
    return *this;
  }
  // The builder is used as a temporary at the end of a chain of setters, which
  // returns an lvalue reference, so both take the kind out of any builder.
  Kind build() { return std::move(kind_); }
  operator Kind() { return std::move(kind_); }

 private:
  static Handler wrap(std::function<void(F&)> f) {
    return [f = std::move(f)](Object& o) { f(static_cast<F&>(o)); };
  }
  Kind kind_;
};

class Object {
 public:
  static constexpr int kTimers = 4;

  Object() = default;
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }
  const Kind& kind() const { return *kind_; }
  bool is(std::string_view kind_name) const { return kind_->name == kind_name; }
  bool alive() const { return alive_; }

  // The family's own fields, for the state dump. Each family lists every field once.
  virtual void write_fields(FieldWriter&) const {}

  // Starts timer `t` (0..kTimers-1): its handler runs when `frames` frames have passed.
  void set_timer(int t, int frames);
  int timer(int t) const { return timers_[t]; }

  // Heads towards (tx, ty) at `speed` pixels a frame.
  void move_towards(double tx, double ty, double speed);

  // Picture and placement. Angles are degrees counter-clockwise; a negative
  // scale mirrors the picture.
  double x = 0, y = 0;
  double xscale = 1, yscale = 1;
  double angle = 0;
  double alpha = 1;
  std::string sprite;
  double subimage = 0;
  bool animate = true;   // step the sub-image by one each frame
  double speed = 0;      // pixels a frame
  double direction = 0;  // degrees, 0 to the right, 90 up
  int depth = 0;         // larger is farther back
  bool persistent = false;

 private:
  // Objects makes, turns, runs and frees objects: it alone sets these.
  friend class Objects;
  ObjectId id_ = kNoObject;
  const Kind* kind_ = nullptr;
  bool alive_ = true;
  std::array<int, kTimers> timers_{-1, -1, -1, -1};
};

}  // namespace tarot
