// The card texts as compiled into the program from cards.es.json and
// cards.en.json (generated at build time by cards_embed). Index 0 is Spanish,
// 1 English; cards stand in key order; fields in the tables' column order.
#pragma once

namespace tarot {

inline constexpr int kMajorFields = 12;  // clave .. trabajo
inline constexpr int kMinorFields = 4;   // clave, nombre, descripcion, descripcionInversa

struct MajorCard {
  const char* fields[kMajorFields];
};
struct MinorCard {
  const char* fields[kMinorFields];
};

extern const MajorCard kMajorCards[2][22];
extern const MinorCard kMinorCards[2][56];

}  // namespace tarot
