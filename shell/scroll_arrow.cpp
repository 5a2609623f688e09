/*
 * Moves a scroll value in two ways: arrows step it on each frame they are held, and FingerScroll
 * drags it and then lets it fly on. Both pass the proposed value through within, which keeps it in
 * range; for arrows this applies only when text_range is given.
 */
#include "shell/scroll_arrow.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/numeric.h"
#include "shell/app.h"

namespace tarot {

void ScrollArrow::write_fields(FieldWriter& w) const {
  w.add("direccion", direccion).add("scrolling", scrolling ? 1.0 : 0.0);
}

Kind scroll_arrow_kind(App& app, ArrowDef def) {
  auto shared = std::make_shared<ArrowDef>(std::move(def));
  KindOf<ScrollArrow> kind(shared->kind);
  kind.sprite(shared->sprite)
      .depth(shared->depth)
      .on_create([shared](ScrollArrow& a) {
        a.animate = false;
        a.subimage = 0;
        a.direccion = shared->direccion;
        a.scrolling = false;
        if (shared->created) shared->created(a);
      })
      .on_press([shared](ScrollArrow& a) {
        // The hook runs before the arrow changes, so it still sees the old scrolling and subimage;
        // the release hook does too.
        if (shared->pressed) shared->pressed(a);
        a.scrolling = true;
        a.subimage = 1;
      })
      .on_release([shared](ScrollArrow& a) {
        if (shared->released) shared->released(a);
        a.scrolling = false;
        a.subimage = 0;
      })
      .on_update([&app, shared](ScrollArrow& a) {
        if (!a.scrolling) return;
        if (shared->before_step) shared->before_step(a);
        // A screen's own step replaces everything below, including scroll_bound and text_range.
        if (shared->step) {
          shared->step(a);
          return;
        }
        double& scroll = app.state.scroll;
        // A step past the bound is dropped whole, not shortened: with scroll 95, direccion 10 and
        // bound 100, scroll stays at 95.
        if (!shared->scroll_bound || at_most(scroll + a.direccion, *shared->scroll_bound)) {
          double next = scroll + a.direccion;
          if (shared->text_range) {
            const auto [lowest, highest] = shared->text_range();
            next = within(scroll, next, lowest, highest);
          }
          scroll = next;
        }
      });
  return std::move(kind).build();
}

// With a range of -300 to 0, moving from -295 to -305 gives -300, while moving from -320 to -330
// stays at -320.
double within(double before, double after, double lowest, double highest) {
  if (after < lowest) return std::min(before, lowest);
  if (after > highest) return std::max(before, highest);
  return after;
}

void FingerScroll::update(Input& input, bool starts_here, double& value, double lowest, double highest) {
  const TouchState& t = input.touch();
  if (t.pressed) {
    // A finger put down stops a flight, wherever it lands.
    speed_ = 0;
    tracking_ = starts_here && !t.press_handled;
    dragging_ = false;
    from_y_ = last_y_ = t.y;
  }
  if (tracking_ && (t.held || t.released)) {
    if (!dragging_ && std::abs(t.y - from_y_) > kDragSlop) {
      dragging_ = true;
      input.claim_touch();
      // From here on the text moves with the finger, without a jump by the slop.
      from_y_ = t.y;
      from_value_ = value;
      last_y_ = t.y;
    }
    if (dragging_) {
      // Measured from the drag's anchor rather than the last frame, so rounding never adds up:
      // from -40, a finger 25 pixels higher gives -65.
      value = within(value, std::round(from_value_ + (t.y - from_y_)), lowest, highest);
      // The speed of the last frames, smoothed so that one uneven event does not fling.
      speed_ = 0.5 * speed_ + 0.5 * (t.y - last_y_);
      last_y_ = t.y;
    }
    if (t.released) {
      tracking_ = false;
      // A tap or a slow lift leaves no speed, so no flight follows.
      if (!dragging_ || std::abs(speed_) < kRestSpeed) speed_ = 0;
      dragging_ = false;
      exact_ = value;
    }
    return;
  }
  if (speed_ == 0) return;
  // Another part of the screen (an arrow) may have moved the value meanwhile.
  if (std::abs(exact_ - value) >= 1) exact_ = value;
  // exact_ keeps the fraction that rounding takes from value; otherwise slow flights would move
  // unevenly.
  exact_ += speed_;
  speed_ *= kFriction;
  const double next = within(value, exact_, lowest, highest);
  // A difference means within cut the move at the range's end, which ends the flight as slowing
  // down does.
  if (next != exact_ || std::abs(speed_) < kRestSpeed) speed_ = 0;
  value = std::round(next);
}

}  // namespace tarot
