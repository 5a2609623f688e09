/*
 * Connects the shell's parts to the App: captions are looked up with the idioma in force at each
 * call, and register_shell adds the kinds, then the screens built from the layout tables, then the
 * ads' start code.
 */
#include <string>
#include <vector>

#include "engine/game.h"
#include "shell/access_labels.h"
#include "shell/app.h"
#include "shell/layouts.h"
#include "shell/shell_kinds.h"
#include "shell/startup.h"
#include "shell/texts.h"

namespace tarot {

std::string App::text(std::string_view key) const { return read_text(texts_path, state.idioma, key); }

std::vector<std::string> App::texts(const std::vector<std::string>& keys) const {
  return read_texts(texts_path, state.idioma, keys);
}

Settings build_settings() {
  // Filled by position in the order Settings declares its members; all are strings, so a swapped
  // pair would still compile.
  return Settings{TAROT_AD_APP_KEY, TAROT_BANNER_PLACEMENT, TAROT_STORE_HOST, TAROT_COMPANION_STORE_URL,
                  TAROT_OWN_STORE_URL};
}

void register_shell(App& app) {
  register_startup(app);
  register_fondo(app);
  register_navigation(app);
  register_topic_heading(app);
  register_menu_heading(app);
  register_logo(app);
  register_sound_switch(app);
  register_store_links(app);
  register_shell_labels(app);

  for (const ScreenLayout& layout : screen_layouts()) {
    Screen screen{std::string(layout.screen), {}, {}};
    for (const LayoutEntry& e : layout.objects) screen.objects.push_back(Placed{std::string(e.kind), e.x, e.y, {}});
    app.game.registry().add_screen(std::move(screen));
  }
  install_ad_start_code(app);
}

}  // namespace tarot
