// Words for a screen reader where the spreads' objects show none of their own.
#pragma once

#include <vector>

namespace tarot {

struct App;
struct SpreadDef;

// For the spreads of `rows`, which must outlive the labels.
void register_spreads_labels(App& app, const std::vector<SpreadDef>& rows);

}  // namespace tarot
