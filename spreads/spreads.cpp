#include "shell/app.h"

namespace tarot {

void register_spreads(App&) {}

}  // namespace tarot
