/*
 * Flattens the app-wide variables into the caller's JSON object, one key per variable; keys
 * already there under other names are left alone.
 */
#include "shell/app_state.h"

#include <nlohmann/json.hpp>

namespace tarot {

void AppState::write(nlohmann::json& out) const {
  out["idioma"] = idioma;
  out["color"] = color;
  out["colorLetraFondo"] = colorLetraFondo;
  out["volumen"] = volumen;
  out["dia"] = dia;
  out["cartaelegida"] = cartaelegida;
  out["prediccion"] = prediccion;
  out["predicciontexto"] = predicciontexto;
  // Index 0 is written as fivecard1 and index 9 as fivecard10, the numbering fivecard_slot takes.
  for (std::size_t k = 0; k < fivecard.size(); ++k) out["fivecard" + std::to_string(k + 1)] = fivecard[k];
  out["textopopup"] = textopopup;
  out["scroll"] = scroll;
  out["firstPosY"] = firstPosY;
  out["contrarestararriba"] = contrarestararriba;
  out["contrarestarabajo"] = contrarestarabajo;
  // Unset is written as null, so the key is present either way.
  out["direccionscroll"] = direccionscroll ? nlohmann::json(*direccionscroll) : nlohmann::json(nullptr);
  out["publicidad"] = publicidad;
}

}  // namespace tarot
