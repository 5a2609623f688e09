#include "web/access.h"

#include <emscripten.h>

#include <string>

#include "engine/game.h"

namespace {

tarot::Game* attached = nullptr;

tarot::Accessibility* access() { return attached ? &attached->accessibility() : nullptr; }

}  // namespace

namespace tarot {

void web_access_attach(Game& game) { attached = &game; }

}  // namespace tarot

extern "C" {

// What the snapshot holds and where it stands: the page polls both on every
// animation frame and asks for the snapshot only when one has changed.
EMSCRIPTEN_KEEPALIVE double tarot_access_version() { return access() ? static_cast<double>(access()->snapshot().version) : 0; }
EMSCRIPTEN_KEEPALIVE double tarot_access_places() { return access() ? static_cast<double>(access()->snapshot().places) : 0; }

// The snapshot as JSON; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* tarot_access_snapshot() {
  static std::string json;
  json = access() ? access()->snapshot_json() : "{}";
  return json.c_str();
}

// Only the places, "id x y w h" a line, for when the version is unchanged.
EMSCRIPTEN_KEEPALIVE const char* tarot_access_places_text() {
  static std::string text;
  text = access() ? access()->places_text() : "";
  return text.c_str();
}

// The button the keyboard's focus is on, -1 for none; the page follows it, and
// tells it where the page's own focus went (-1: away from every button).
EMSCRIPTEN_KEEPALIVE int tarot_access_focus() { return access() ? access()->focus() : -1; }
EMSCRIPTEN_KEEPALIVE int tarot_access_set_focus(int id) { return access() && access()->set_focus(id) ? 1 : 0; }

// A screen reader's activation: a tap on the button. Enter or Space held on it:
// press, then release. 1 when the button took it.
EMSCRIPTEN_KEEPALIVE int tarot_access_activate(int id) { return access() && access()->activate(id) ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int tarot_access_press(int id) { return access() && access()->press(id) ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void tarot_access_release() {
  if (access()) access()->release();
}

}  // extern "C"
