#include "shell/app.h"

namespace tarot {

void register_readings(App&) {}

}  // namespace tarot
