// Words for a screen reader where the spreads' objects show none of their own.
#pragma once

namespace tarot {

struct App;

void register_spreads_labels(App& app);

}  // namespace tarot
