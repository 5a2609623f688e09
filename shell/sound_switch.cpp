// The sound switch `sound`: mutes and unmutes every sound at once through the
// master gain. The music keeps playing while muted, so unmuting resumes it where
// it has got to. Its picture follows `volumen` whatever changed it.
#include "engine/game.h"
#include "shell/app.h"
#include "shell/shell_kinds.h"

namespace tarot {
namespace {

class SoundSwitch : public Object {};

}  // namespace

void register_sound_switch(App& app) {
  Registry& registry = app.game.registry();
  registry.add_kind(KindOf<SoundSwitch>("sound")
                        .sprite("spr_sound")
                        .on_create([](SoundSwitch& s) {
                          s.animate = false;
                          s.subimage = 0;
                        })
                        .on_update([&app](SoundSwitch& s) { s.subimage = app.state.volumen == 0 ? 1 : 0; })
                        .on_release([&app](SoundSwitch&) {
                          AppState& st = app.state;
                          st.volumen = st.volumen == 1 ? 0 : 1;
                          app.game.audio().set_gain(st.volumen);
                        }));
}

}  // namespace tarot
