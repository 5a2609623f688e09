/*
 * Builds the arrow kind from an ArrowDef: press and release only flip a flag, and the update
 * handler does the moving while it is set. The step goes either to the def's own function or to
 * the app-wide scroll.
 */
#include "shell/scroll_arrow.h"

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
        // The hook runs before the flag and picture change.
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
        // Runs first, so a direccion changed here already counts in this frame's step.
        if (shared->before_step) shared->before_step(a);
        if (shared->step) {
          shared->step(a);
          return;
        }
        double& scroll = app.state.scroll;
        // A step past the bound is dropped whole, not shortened: with scroll 95, direccion 10 and
        // bound 100, scroll stays at 95.
        if (!shared->scroll_bound || at_most(scroll + a.direccion, *shared->scroll_bound)) scroll += a.direccion;
      });
  return std::move(kind).build();
}

}  // namespace tarot
