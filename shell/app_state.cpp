/*
 * Lists the app-wide variables as named fields on the caller's FieldWriter and changes none of
 * them. The two colours go through add_color, the rest through add.
 */
#include "shell/app_state.h"

#include "engine/object.h"

namespace tarot {

void AppState::write(FieldWriter& out) const {
  out.add("idioma", idioma)
      .add_color("color", color)
      .add_color("colorLetraFondo", colorLetraFondo)
      .add("volumen", volumen)
      .add("dia", dia)
      .add("cartaelegida", cartaelegida)
      .add("prediccion", prediccion)
      .add("predicciontexto", predicciontexto);
  // The array counts from 0 but the names from 1, so fivecard[0] goes out as fivecard1 and
  // fivecard[9] as fivecard10.
  for (std::size_t k = 0; k < fivecard.size(); ++k) out.add("fivecard" + std::to_string(k + 1), fivecard[k]);
  out.add("textopopup", textopopup)
      .add("scroll", scroll)
      .add("firstPosY", firstPosY)
      .add("contrarestararriba", contrarestararriba)
      .add("contrarestarabajo", contrarestarabajo)
      .add("direccionscroll", direccionscroll)
      .add("publicidad", publicidad);
}

}  // namespace tarot
