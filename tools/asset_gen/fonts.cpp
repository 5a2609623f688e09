#include "fonts.h"

namespace art {

const std::vector<FontChoice>& font_choices() {
  // Headings and body in EB Garamond, a classical book face that suits the cards;
  // the body at 21 px sits comfortably on lines 30 and 40 apart. Labels in Linux
  // Libertine Semibold (EB Garamond's bold lacks the accented letters), a serif of
  // the same family of taste that stays crisp on the buttons in grey or white.
  // EB Garamond comes as the build's copy with lining figures (see
  // tools/fonts/lining_figures.py): its default old-style "10" reads as "Io".
  static const std::vector<FontChoice> fonts = {
      {"font_default", "/usr/share/fonts/opentype/linux-libertine/LinLibertine_RZ.otf", "LinLibertine_RZ.otf", 24,
       "fonts-linuxlibertine"},
      {"font_default_grande", TAROT_LINING_BOOK_FONT, "EBGaramond12-Lining.otf", 38,
       "fonts-ebgaramond and python3-fonttools"},
      {"font_default_detail", TAROT_LINING_BOOK_FONT, "EBGaramond12-Lining.otf", 21,
       "fonts-ebgaramond and python3-fonttools"},
  };
  return fonts;
}

const std::string& required_characters() {
  static const std::string chars = [] {
    std::string s;
    for (char c = 0x20; c < 0x7F; ++c) s += c;
    s += "áéíóúüñÁÉÍÓÚÜÑ¿¡«»–‘’“”…";
    s += "\u00AD";
    return s;
  }();
  return chars;
}

}  // namespace art
