// The app-wide variables: the only state that screens share. Each lives for the
// whole run, starts from the value given at start-up, and is dumped under its own
// name in the automation state.
#pragma once

#include <array>
#include <cassert>
#include <optional>
#include <string>

#include "engine/ports.h"

namespace tarot {

class FieldWriter;

// Slots for the drawn cards of one spread: fivecard1 .. fivecard10. The spread
// table refuses a spread of more cards than this (spreads/spread_table.h).
inline constexpr int kSpreadSlots = 10;

struct AppState {
  std::string idioma = "en";
  Color color = 0x404040;
  Color colorLetraFondo = 0xFFFFFF;
  double volumen = 1;
  double dia = 1;
  double cartaelegida = 0;
  std::string prediccion;
  std::string predicciontexto;
  std::array<double, kSpreadSlots> fivecard{};  // fivecard1 .. fivecard10
  std::string textopopup;  // the text of the last card popup opened, as the popup shows it
  double scroll = 0;
  double firstPosY = 0;
  double contrarestararriba = 0;
  double contrarestarabajo = 0;
  std::optional<double> direccionscroll;  // no value until a browser arrow is created
  double publicidad = 0;

  // Slot k of the current spread, k from 1 to kSpreadSlots. Every caller takes
  // k from a row of the spread table, which holds no longer spread.
  double& fivecard_slot(int k) {
    assert(k >= 1 && k <= kSpreadSlots);
    return fivecard[static_cast<std::size_t>(k - 1)];
  }

  void write(FieldWriter& out) const;
};

}  // namespace tarot
