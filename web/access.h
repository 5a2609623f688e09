// The snapshot of engine/accessibility.h and its keyboard focus, offered to the
// page (web/page/mirror.js), which keeps real elements beside the canvas in step.
#pragma once

namespace tarot {

class Game;

// The game the page's calls go to; it must outlive them.
void web_access_attach(Game& game);

}  // namespace tarot
