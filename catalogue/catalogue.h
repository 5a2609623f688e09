// The card catalogue: the 78 cards in Spanish and English as four tables of the
// table store, and the one rule by which screens find a card's text.
//
// Tables, created in this order: arcanosMayores_es, arcanosMenores_es,
// arcanosMayores_en, arcanosMenores_en. Records are inserted in ascending key
// order, so a major arcanum's id equals its key and a minor one's id is key - 22.
// The texts themselves come from cards.es.json and cards.en.json, compiled into
// the program: building the catalogue opens no file.
#pragma once

#include <string>
#include <string_view>

#include "table_store/table_store.h"

namespace tarot {

inline constexpr std::string_view kMajorColumns =
    "clave|string,nombre|string,descripcion|string,simbolismo|string,descripcionLarga|string,"
    "descripcionInversa|string,"
    "salud|string,amor|string,amistad|string,familia|string,dinero|string,trabajo|string";
inline constexpr std::string_view kMinorColumns =
    "clave|string,nombre|string,descripcion|string,descripcionInversa|string";

// Creates the four tables (replacing any of the same name) and inserts all 156
// records. Call after db_init.
void build_catalogue(TableStore& store);

// "arcanosMayores_" for keys up to 22, "arcanosMenores_" from 23, followed by `idioma`.
std::string card_table(double key, std::string_view idioma);

// A key as the catalogue writes it in `clave`: decimal digits, no leading zero,
// no decimals for a whole number.
std::string key_text(double key);

// The value of `column` for card `key` in the tables of `idioma`; -1 when the
// catalogue holds no such card (a key outside 1 to 78, a fractional key, a
// language that has no tables) or the column is unknown.
Value card_text(const TableStore& store, double key, std::string_view idioma, std::string_view column);

// card_text as a text: "" wherever card_text gives something other than a text.
std::string card_string(const TableStore& store, double key, std::string_view idioma, std::string_view column);

// What a screen that shows card `key` records of it: the table's prefix
// ("arcanosMayores_" or "arcanosMenores_"), the record id in the table of
// `idioma` (-1 when the catalogue holds no such card) and the card's name and
// description ("" then).
struct CardLookup {
  std::string tabla;
  double carta_id = -1;
  std::string nombre;
  std::string descripcion;
};
CardLookup look_up_card(const TableStore& store, double key, std::string_view idioma);

}  // namespace tarot
