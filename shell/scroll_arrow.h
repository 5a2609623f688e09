// The hold-to-scroll arrow every scrolling screen shares: a press holds it and
// shows sub-image 1, a release over it lets go and shows sub-image 0, and on
// every frame while it is held it takes its screen's step. Only a release over
// the arrow lets go, so a finger that slid off still sees which arrow runs.
#pragma once

#include <functional>
#include <optional>
#include <utility>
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
  // The text's own range, given: `scroll` goes no lower than the first and no
  // higher than the second, so that some of the text is always in view.
  std::function<std::pair<double, double>()> text_range;
  // A screen that moves something else than `scroll` gives its own step.
  std::function<void(ScrollArrow&)> step;
  std::function<void(ScrollArrow&)> before_step;  // on every held frame, before the step
  // After the shared creation, press and release.
  std::function<void(ScrollArrow&)> created, pressed, released;
};

Kind scroll_arrow_kind(App& app, ArrowDef def);

// `value` moved past a range's end stops at it; one already outside does not jump.
double within(double before, double after, double lowest, double highest);

// Scrolling with the finger: a touch that goes down on the scrolling surface
// and moves more than kDragSlop pixels up or down is a drag. The value then
// follows the finger pixel for pixel, the lift presses nothing, and the value
// flies on at the finger's last speed, slowing to rest. Always within its range.
class FingerScroll {
 public:
  static constexpr double kDragSlop = 8;    // screen pixels; less is a tap
  static constexpr double kFriction = 0.95;  // of the speed kept from frame to frame
  static constexpr double kRestSpeed = 0.5;  // pixels a frame; slower is at rest

  // Once a frame, in the surface's update. `starts_here`: whether a touch that
  // went down this frame went down on the surface (and on no button or arrow).
  void update(Input& input, bool starts_here, double& value, double lowest, double highest);
  bool dragging() const { return dragging_; }
  bool flying() const { return speed_ != 0; }

 private:
  bool tracking_ = false, dragging_ = false;
  double from_y_ = 0, from_value_ = 0, last_y_ = 0;
  double speed_ = 0, exact_ = 0;
};

}  // namespace tarot
