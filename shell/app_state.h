// The app-wide variables: the only state that screens share. Each lives for the
// whole run, starts from the value given at start-up, and is dumped under its own
// name in the automation state.
#pragma once

#include <array>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/ports.h"

namespace tarot {

struct AppState {
  std::string idioma = "en";
  Color color = 0x404040;
  Color colorLetraFondo = 0xFFFFFF;
  double volumen = 1;
  double dia = 1;
  double cartaelegida = 0;
  std::string prediccion;
  std::string predicciontexto;
  std::array<double, 10> fivecard{};  // fivecard1 .. fivecard10
  std::string textopopup;
  double scroll = 0;
  double firstPosY = 0;
  double contrarestararriba = 0;
  double contrarestarabajo = 0;
  std::optional<double> direccionscroll;  // no value until a browser arrow is created
  double publicidad = 0;

  // Slot k (1..10) of the current spread.
  double& fivecard_slot(int k) { return fivecard.at(static_cast<std::size_t>(k - 1)); }

  void write(nlohmann::json& out) const;
};

}  // namespace tarot
