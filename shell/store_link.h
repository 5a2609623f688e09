// The two pulsing store-link buttons, boton_yourprofile (the companion app's
// store page) and boton_rate (this app's own page), and the check every store
// address passes before the browser is asked to open it.
#pragma once

#include <string>
#include <string_view>

#include "engine/object.h"

namespace tarot {

class StoreLink : public Object {
 public:
  std::string texto;         // "yourprofile" caption; always "" for boton_rate
  std::string phase = "up";  // "up" while growing, "down" while shrinking
  double size = 0.9;         // both scales
  void write_fields(FieldWriter& w) const override;
};

// Scale bounds at which a pulse turns: it turns one step beyond each.
struct PulseBounds {
  double upper, lower;
};
inline constexpr PulseBounds kYourProfilePulse{1.15, 0.95};
inline constexpr PulseBounds kRatePulse{1.1, 0.9};

// One frame of the pulse: the update grows or shrinks the size by 0.02, the
// end of the frame turns it round once it lies beyond a bound.
void pulse_update(StoreLink& b);
void pulse_end_of_frame(StoreLink& b, PulseBounds bounds);

// True for an https address on `store_host` (no user, no port) whose path is
// /store/apps/details and whose query has a non-empty `id`; only such an
// address is handed to the browser.
bool is_store_address(std::string_view url, std::string_view store_host);

}  // namespace tarot
