// The logo spinner: a press on the inner piece LogoDentro starts or stops the
// outer ring LogoFuera turning counter-clockwise, a degree a frame. The angle is
// kept when it stops, so the next press turns on from there.
#include "engine/game.h"
#include "shell/app.h"
#include "shell/shell_kinds.h"

namespace tarot {
namespace {

class Logo : public Object {
 public:
  double giro = 0;  // 1 while spinning
  void write_fields(FieldWriter& w) const override { w.add("giro", giro); }
};

// LogoFuera has no fields or handlers of its own; LogoDentro turns it.
class LogoRing : public Object {};

}  // namespace

void register_logo(App& app) {
  Registry& registry = app.game.registry();
  Objects& objects = app.game.objects();
  registry.add_kind(KindOf<LogoRing>("LogoFuera").sprite("spr_logo_fuera"));
  registry.add_kind(KindOf<Logo>("LogoDentro")
                 .sprite("spr_logo_dentro")
                 .on_create([](Logo& l) { l.giro = 0; })
                 .on_press([](Logo& l) { l.giro = l.giro == 1 ? 0 : 1; })
                 .on_update([&objects](Logo& l) {
                   if (l.giro != 1) return;
                   for (Object* ring : objects.all("LogoFuera")) ring->angle += 1;
                 }));
}

}  // namespace tarot
