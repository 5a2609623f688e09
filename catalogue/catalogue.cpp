/*
 * Fills four store tables with the compiled-in card texts and answers lookups by card key. A
 * lookup turns the key into a table name and into the text held in clave, finds the record id by
 * that text, then reads a column through the id. build_catalogue has to run first, since the
 * lookups only read the store.
 */
#include "catalogue/catalogue.h"

#include <charconv>
#include <cmath>

#include "catalogue/card_data.h"

namespace tarot {

void build_catalogue(TableStore& store) {
  const char* tables[2][2] = {{"arcanosMayores_es", "arcanosMenores_es"}, {"arcanosMayores_en", "arcanosMenores_en"}};
  for (int lang = 0; lang < 2; ++lang) {
    store.db_table_create(tables[lang][0], kMajorColumns);
    store.db_table_create(tables[lang][1], kMinorColumns);
  }
  // One buffer serves both table shapes: it is resized to 12 values for major cards and 4 for
  // minor ones, so its length matches the columns of the table being filled.
  std::vector<Value> values;
  for (int lang = 0; lang < 2; ++lang) {
    values.resize(kMajorFields);
    for (const MajorCard& card : kMajorCards[lang]) {
      for (int f = 0; f < kMajorFields; ++f) values[f] = std::string(card.fields[f]);
      store.db_record_insert(tables[lang][0], values);
    }
    values.resize(kMinorFields);
    for (const MinorCard& card : kMinorCards[lang]) {
      for (int f = 0; f < kMinorFields; ++f) values[f] = std::string(card.fields[f]);
      store.db_record_insert(tables[lang][1], values);
    }
  }
}

std::string card_table(double key, std::string_view idioma) {
  std::string t = key <= 22 ? "arcanosMayores_" : "arcanosMenores_";
  t += idioma;
  return t;
}

std::string key_text(double key) {
  char buf[64];
  // 7.0 becomes "7", the way clave is written. The 1e15 bound keeps the cast within long long; 7.5
  // or an infinity takes the general form below, which matches no clave.
  if (std::isfinite(key) && key == std::floor(key) && std::fabs(key) < 1e15) {
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(key));
    return std::string(buf, r.ptr);
  }
  auto r = std::to_chars(buf, buf + sizeof buf, key);
  return std::string(buf, r.ptr);
}

Value card_text(const TableStore& store, double key, std::string_view idioma, std::string_view column) {
  const std::string table = card_table(key, idioma);
  double id = store.db_record_find_first(table, "clave", Value(key_text(key)));
  return store.db_record_get(table, id, column);
}

namespace {

std::string as_text(const Value& v) {
  const std::string* s = std::get_if<std::string>(&v);
  return s ? *s : std::string();
}

}  // namespace

std::string card_string(const TableStore& store, double key, std::string_view idioma, std::string_view column) {
  return as_text(card_text(store, key, idioma, column));
}

CardLookup look_up_card(const TableStore& store, double key, std::string_view idioma) {
  CardLookup card;
  // An empty language leaves the bare prefix, such as "arcanosMenores_" for key 30.
  card.tabla = card_table(key, "");
  const std::string table = card_table(key, idioma);
  card.carta_id = store.db_record_find_first(table, "clave", Value(key_text(key)));
  card.nombre = as_text(store.db_record_get(table, card.carta_id, "nombre"));
  card.descripcion = as_text(store.db_record_get(table, card.carta_id, "descripcion"));
  return card;
}

}  // namespace tarot
