/*
 * Holds the sprite, font and sound names in one table; a name newly used elsewhere belongs here
 * too, or the start-up check cannot notice its absence.
 */
#include "engine/assets.h"
#include "shell/app.h"

namespace tarot {

const AssetNames& app_assets() {
  // Built on the first call and kept until exit, so the returned reference stays valid.
  static const AssetNames names{
      {"spr_boton_ancho", "spr_boton_cerrar", "spr_boton_menu", "spr_boton_rate", "spr_boton_restart",
       "spr_boton_yourprofile", "spr_carta", "spr_carta_small", "spr_close_popup", "spr_flecha_abajo",
       "spr_flecha_arriba", "spr_fondo", "spr_home", "spr_logo_dentro", "spr_logo_fuera", "spr_panel",
       "spr_pergamino", "spr_popup", "spr_popup_flecha_abajo", "spr_popup_flecha_arriba", "spr_sound",
       "spr_texto_chooseonetopic"},
      {"font_default", "font_default_detail", "font_default_grande"},
      {"snd_barajar", "snd_boton", "snd_principal", "snd_repartir"},
  };
  return names;
}

}  // namespace tarot
