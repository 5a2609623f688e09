/*
 * Builds two button kinds whose picture pulses in size and whose release opens a store page. Each
 * frame the update changes the size and copies it to both scales, then the end of the frame
 * settles the direction of the next step. A release takes the address from the app's settings and
 * hands it to the device only if the address check accepts it; otherwise the refusal is logged.
 */
#include "shell/store_link.h"

#include <cctype>

#include "engine/game.h"
#include "engine/numeric.h"
#include "shell/app.h"
#include "shell/shell_kinds.h"

namespace tarot {
namespace {

constexpr double kPulseStep = 0.02;
constexpr std::string_view kStorePath = "/store/apps/details";

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter: std::tolower is undefined for a negative char, which a byte above 127 can
    // be.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Walks the pairs between '&' signs and stops at the first id with a value. For "hl=en&id=x" the
// first pair fails, the text up to '&' is removed, and "id=x" matches; "id=" fails because nothing
// follows the '='.
bool query_has_id(std::string_view query) {
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const std::size_t eq = pair.find('=');
    if (eq != std::string_view::npos && pair.substr(0, eq) == "id" && eq + 1 < pair.size()) return true;
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return false;
}

void open_store_page(App& app, const std::string& url) {
  if (is_store_address(url, app.settings.store_host)) {
    app.game.device().open_url(url);
  } else {
    app.game.log("store link: refused, not a store page on " + app.settings.store_host + ": " + url);
  }
}

Kind store_link_kind(App& app, std::string name, std::string sprite, PulseBounds bounds, bool labelled,
                     const std::string Settings::*url) {
  return KindOf<StoreLink>(std::move(name))
      .sprite(std::move(sprite))
      .on_create([&app, labelled](StoreLink& b) {
        b.animate = false;
        b.subimage = 0;
        b.texto = labelled ? app.text("yourprofile") : "";
        b.phase = "up";
        b.size = 0.9;
      })
      .on_update([](StoreLink& b) { pulse_update(b); })
      .on_end_update([bounds](StoreLink& b) { pulse_end_of_frame(b, bounds); })
      .on_press([](StoreLink& b) { b.subimage = 1; })
      .on_release([&app, url](StoreLink& b) {
        b.subimage = 0;
        // The member pointer is followed on release, so the address is what the settings hold at
        // that moment.
        open_store_page(app, app.settings.*url);
      })
      .on_draw([&app, labelled](StoreLink& b) {
        Drawing& d = app.game.drawing();
        d.draw_self(b);
        d.set_color(app.state.color);
        d.set_halign(HAlign::center);
        d.set_valign(VAlign::middle);
        // The profile label pulses with its button; the rating button's label is
        // empty and drawn unscaled. Neither sets a font.
        if (labelled) {
          d.draw_text_transformed(b.x, b.y, b.texto, b.xscale, b.yscale, b.angle);
        } else {
          d.draw_text(b.x, b.y, b.texto);
        }
      });
}

}  // namespace

void StoreLink::write_fields(FieldWriter& w) const {
  w.add("texto", texto).add("phase", phase).add("size", size);
}

void pulse_update(StoreLink& b) {
  b.size += b.phase == "up" ? kPulseStep : -kPulseStep;
  b.xscale = b.yscale = b.size;
}

void pulse_end_of_frame(StoreLink& b, PulseBounds bounds) {
  // Between the bounds the phase stays as it was. With 1.15 and 0.95, a size of 0.9 grows to 1.16,
  // turns, shrinks to 0.94 and turns again.
  if (above(b.size, bounds.upper)) {
    b.phase = "down";
  } else if (below(b.size, bounds.lower)) {
    b.phase = "up";
  }
}

bool is_store_address(std::string_view url, std::string_view store_host) {
  constexpr std::string_view scheme = "https://";
  if (store_host.empty() || !is_web_address(url) || url.size() <= scheme.size() ||
      !same_ignoring_case(url.substr(0, scheme.size()), scheme)) {
    return false;
  }
  std::string_view rest = url.substr(scheme.size());
  const std::size_t host_end = rest.find_first_of("/?#");
  // Everything before the first '/', '?' or '#' must equal the host, so a user name or port makes
  // it differ. An address that ends at the host stops here, before npos could reach remove_prefix.
  if (!same_ignoring_case(rest.substr(0, host_end), store_host) || host_end == std::string_view::npos) return false;
  rest.remove_prefix(host_end);
  const std::size_t path_end = rest.find_first_of("?#");
  if (rest.substr(0, path_end) != kStorePath || path_end == std::string_view::npos || rest[path_end] != '?') {
    return false;
  }
  rest.remove_prefix(path_end + 1);
  // The fragment is cut off first, so an id after '#' does not count.
  return query_has_id(rest.substr(0, rest.find('#')));
}

void register_store_links(App& app) {
  Registry& registry = app.game.registry();
  registry.add_kind(store_link_kind(app, "boton_yourprofile", "spr_boton_yourprofile", kYourProfilePulse, true,
                             &Settings::companion_store_url));
  registry.add_kind(store_link_kind(app, "boton_rate", "spr_boton_rate", kRatePulse, false, &Settings::own_store_url));
}

}  // namespace tarot
