/*
 * Gives the shell's objects and screens their spoken words by binding caption lookups to kinds and
 * screen names. Registration reads no caption: each lookup fetches its text when first asked and
 * again after a change of language, so the bindings follow the current language without being
 * redone.
 */
#include "shell/access_labels.h"

#include <memory>

#include "engine/game.h"
#include "shell/app.h"
#include "shell/scroll_arrow.h"

namespace tarot {

std::function<std::string()> caption_once(App& app, std::string key) {
  struct Kept {
    std::string key, lang, value;
    bool read = false;
  };
  // Shared, so that copies of the returned function use one cache rather than each reading the
  // caption again.
  auto kept = std::make_shared<Kept>(Kept{std::move(key), {}, {}, false});
  return [&app, kept] {
    // The flag is needed beside the language, so that an empty language code is not taken for one
    // already read.
    if (!kept->read || kept->lang != app.state.idioma) {
      kept->value = app.text(kept->key);
      kept->lang = app.state.idioma;
      kept->read = true;
    }
    return kept->value;
  };
}

const std::vector<std::string>& access_caption_keys() {
  static const std::vector<std::string> keys = {
      "mainmenu",   "backtomenu", "closeapp",  "soundon",      "soundoff",       "scrollup",       "scrolldown",
      "rateapp",    "spinlogo",   "closecard", "facedowncard", "chooseonetopic",
  };
  return keys;
}

AccessLabelFn scroll_arrow_label(App& app) {
  auto up = caption_once(app, "scrollup"), down = caption_once(app, "scrolldown");
  return [up, down](const Object& o) {
    const auto* a = dynamic_cast<const ScrollArrow*>(&o);
    // A step of -5 gives "scrolldown"; a step of zero, or an object that is no arrow, gives
    // "scrollup".
    return AccessLabel{a && a->direccion < 0 ? down() : up(), {}};
  };
}

void register_shell_labels(App& app) {
  Accessibility& a = app.game.accessibility();
  auto fixed = [&app](const char* key) {
    return [caption = caption_once(app, key)](const Object&) { return AccessLabel{caption(), {}}; };
  };
  a.label("boton_menu", fixed("backtomenu"));
  a.label("boton_cerrar", fixed("closeapp"));
  a.label("boton_rate", fixed("rateapp"));
  a.label("LogoDentro", fixed("spinlogo"));
  // The switch's picture shows the sound on at sub-image 0 and off at 1.
  a.label("sound", [on = caption_once(app, "soundon"), off = caption_once(app, "soundoff")](const Object& o) {
    return AccessLabel{o.subimage >= 1 ? off() : on(), {}};
  });
  a.label("texto_chooseonetopic", fixed("chooseonetopic"));
  a.heading("texto_chooseonetopic");
  a.heading("texto_tarotreading");
  a.title("rm_splash", [] { return std::string("Tarot"); });
  a.title("rm_main", caption_once(app, "mainmenu"));
}

}  // namespace tarot
