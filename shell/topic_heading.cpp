// texto_chooseonetopic: the topic menu's heading, a picture with the Spanish
// heading at sub-image 0 and the English one at 1.
#include "engine/game.h"
#include "shell/app.h"
#include "shell/shell_kinds.h"

namespace tarot {
namespace {

class TopicHeading : public Object {};

}  // namespace

void register_topic_heading(App& app) {
  Registry& registry = app.game.registry();
  registry.add_kind(KindOf<TopicHeading>("texto_chooseonetopic")
                        .sprite("spr_texto_chooseonetopic")
                        .on_create([&app](TopicHeading& h) {
                          h.animate = false;
                          h.subimage = app.state.idioma == "es" ? 0 : 1;
                        }));
}

}  // namespace tarot
