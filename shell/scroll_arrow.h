// The hold-to-scroll arrow every scrolling screen shares: a press holds it and
// shows sub-image 1, a release over it lets go and shows sub-image 0, and on
// every frame while it is held it takes its screen's step. Only a release over
// the arrow lets go, so a finger that slid off still sees which arrow runs.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/game.h"

namespace tarot {

struct App;

class ScrollArrow : public Object {
 public:
  double direccion = 0;    // the step, in pixels a frame
  bool scrolling = false;  // from a press until a release over the arrow
  void write_fields(FieldWriter& w) const override;
};

// What differs from one screen's arrows to another's; the rest is the shared kind.
struct ArrowDef {
  std::string kind;
  std::string sprite;
  int depth = -1;        // over what it scrolls
  double direccion = 0;  // set on creation; the screen may change it after
  // The step of a text screen: `scroll` moves by `direccion` while the result
  // stays at most this bound; unset, without bound.
  std::optional<double> scroll_bound;
  // A screen that moves something else than `scroll` gives its own step.
  std::function<void(ScrollArrow&)> step;
  std::function<void(ScrollArrow&)> before_step;  // on every held frame, before the step
  // After the shared creation, press and release.
  std::function<void(ScrollArrow&)> created, pressed, released;
};

Kind scroll_arrow_kind(App& app, ArrowDef def);

}  // namespace tarot
