// The catalogue as built at start-up: every record of both languages, its
// names, the form and length of its texts, and the lookup rule.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "catalogue/catalogue.h"

namespace tarot {
namespace {

// Position gives the key: index i holds the name of key i + 1, so index 8, La fuerza, is key 9.
// Reordering an entry here shifts the name expected for a key.
const char* kMajorEs[] = {"El loco", "El mago", "La sacerdotisa", "La emperatriz", "El emperador", "El sumo sacerdote",
                          "Los enamorados", "El carro", "La fuerza", "El ermitaño", "La rueda de la fortuna",
                          "La justicia", "El colgado", "La muerte", "La templanza", "El diablo", "La torre",
                          "La estrella", "La luna", "El sol", "El juicio", "El mundo"};
// Must run in step with kMajorEs, because both are read with the same index: key 9 is La fuerza in
// one and Strength in the other.
const char* kMajorEn[] = {"The Fool", "The magician", "The High Priestess", "The Empress", "The Emperor",
                          "The Hierophant", "The Lovers", "The Chariot", "Strength", "The Hermit",
                          "The Wheel Of Fortune", "Justice", "The Hanged Man", "Death", "Temperance", "The Devil",
                          "The Tower", "The Star", "The Moon", "The Sun", "Judgment", "The World"};
// Suit order follows the keys in runs of fourteen: 23 to 36, 37 to 50, 51 to 64 and 65 to 78.
const char* kSuitEs[] = {"bastos", "oros", "espadas", "copas"};
const char* kSuitEn[] = {"Wands", "Pentacles", "Swords", "Cups"};
const char* kRankEs[] = {"As", "Dos", "Tres", "Cuatro", "Cinco", "Seis", "Siete",
                         "Ocho", "Nueve", "Diez", "Paje", "Caballero", "Reina", "Rey"};
const char* kRankEn[] = {"Ace", "2", "3", "4", "5", "6", "7", "8", "9", "10", "Page", "Knight", "Queen", "King"};

// Works the name out from the key alone, independently of the store, so it can serve as the
// expected value. The key must lie in 1 to 78, since the arrays are indexed without a check.
std::string expected_name(int key, const std::string& lang) {
  bool es = lang == "es";
  if (key <= 22) return es ? kMajorEs[key - 1] : kMajorEn[key - 1];
  // Key 46 gives 46 - 23 = 23, so the suit is 23 / 14 = 1 and the rank 23 % 14 = 9: "10 of
  // Pentacles".
  int suit = (key - 23) / 14, rank = (key - 23) % 14;
  return es ? std::string(kRankEs[rank]) + " de " + kSuitEs[suit] : std::string(kRankEn[rank]) + " of " + kSuitEn[suit];
}

// Length in characters (code points), a soft hyphen counting as one.
std::size_t chars(const std::string& s) {
  std::size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are left out, so only the first byte of a
  // sequence counts: "ñ" is two bytes but one character.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// Both ends are allowed lengths. A hi of 0 marks a column that the group of cards does not have,
// and the loops over kLengths skip it on hi alone.
struct Range {
  std::size_t lo, hi;
};
// column -> {Spanish major, English major, Spanish minor, English minor}; {0,0} for none.
const std::map<std::string, std::array<Range, 4>> kLengths = {
    {"descripcion", {{{140, 420}, {250, 830}, {75, 880}, {150, 640}}}},
    {"simbolismo", {{{300, 500}, {240, 600}, {0, 0}, {0, 0}}}},
    {"descripcionLarga", {{{700, 1030}, {140, 570}, {0, 0}, {0, 0}}}},
    {"descripcionInversa", {{{25, 140}, {220, 820}, {20, 830}, {130, 540}}}},
    {"salud", {{{15, 65}, {190, 650}, {0, 0}, {0, 0}}}},
    {"amor", {{{50, 140}, {240, 750}, {0, 0}, {0, 0}}}},
    {"amistad", {{{30, 145}, {25, 130}, {0, 0}, {0, 0}}}},
    {"familia", {{{20, 145}, {25, 120}, {0, 0}, {0, 0}}}},
    {"dinero", {{{25, 130}, {220, 610}, {0, 0}, {0, 0}}}},
    {"trabajo", {{{30, 100}, {230, 680}, {0, 0}, {0, 0}}}},
};

// The characters the texts may use beyond ASCII.
const std::set<std::string> kAllowed = {"á", "é", "í", "ó", "ú", "ü", "ñ", "É", "«", "»", "–",
                                        "‘", "’", "“", "”", "…", "\xC2\xAD"};

// Returns the first character that is not allowed, or an empty string when there is none, so that
// a failed comparison with "" prints the culprit.
std::string bad_character(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length of the sequence. A stray continuation byte falls into the
    // two-byte case and a cut-off sequence comes out short; neither is in kAllowed, so both are
    // reported.
    std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    std::string ch = s.substr(i, len);
    // Control characters, the straight double quote and DEL are refused. They are given by number
    // because they may not show in a message: a line break comes back as "code 10".
    if (len == 1 && (c < 0x20 || c == '"' || c == 0x7f)) return "code " + std::to_string(c);
    if (len > 1 && !kAllowed.count(ch)) return ch;
    i += len;
  }
  return "";
}

// Splits on white space only, so punctuation stays attached to its word. A text with fewer than n
// words gives all it has.
std::vector<std::string> first_words(const std::string& s, std::size_t n) {
  std::istringstream in(s);
  std::vector<std::string> out;
  std::string w;
  while (out.size() < n && in >> w) out.push_back(w);
  return out;
}

class Catalogue : public ::testing::Test {
 protected:
  // gtest makes a new fixture for each test, so the store is initialised and filled afresh and no
  // test sees another's changes.
  void SetUp() override {
    store.db_init();
    build_catalogue(store);
  }
  TableStore store;
};

TEST_F(Catalogue, HoldsEveryCardOnceInItsTableWithItsIdAndName) {
  for (std::string lang : {"es", "en"}) {
    EXPECT_EQ(store.db_table_size("arcanosMayores_" + lang), 22u);
    EXPECT_EQ(store.db_table_size("arcanosMenores_" + lang), 56u);
    // The counts agree with kLengths: ten text columns for a major card and two for a minor one,
    // with three further columns in either table.
    EXPECT_EQ(store.db_table_column_names("arcanosMayores_" + lang).size(), 13u);
    EXPECT_EQ(store.db_table_column_names("arcanosMenores_" + lang).size(), 5u);
    for (int key = 1; key <= 78; ++key) {
      const std::string table = card_table(key, lang);
      double id = store.db_record_find_first(table, "clave", Value(std::to_string(key)));
      // Record ids start again at 1 in the minor table, so key 23 has id 1 and key 78 has id 56.
      EXPECT_EQ(id, key <= 22 ? key : key - 22) << lang << " " << key;
      EXPECT_EQ(card_text(store, key, lang, "nombre"), Value(expected_name(key, lang))) << lang << " " << key;
    }
  }
}

TEST_F(Catalogue, EveryFieldHasTheFormAndLengthOfItsColumn) {
  // Totals over the whole run, compared after both languages are done.
  int soft_desc = 0, soft_inverse = 0;
  for (std::string lang : {"es", "en"}) {
    for (int key = 1; key <= 78; ++key) {
      bool major = key <= 22;
      // Index into the four ranges of a column: key 30 in English gives 2 + 1 = 3, the English
      // minor range.
      int group = (major ? 0 : 2) + (lang == "en" ? 1 : 0);
      for (const auto& [column, ranges] : kLengths) {
        Range r = ranges[group];
        if (r.hi == 0) continue;
        std::string text = card_string(store, key, lang, column);
        SCOPED_TRACE(lang + " key " + std::to_string(key) + " " + column);
        EXPECT_GE(chars(text), r.lo);
        EXPECT_LE(chars(text), r.hi);
        EXPECT_EQ(bad_character(text), "");
        if (text.find("\xC2\xAD") != std::string::npos) {
          EXPECT_TRUE(lang == "es" && !major) << "a soft hyphen outside the Spanish minor arcana";
          // The comparison adds 0 or 1, so this counts texts that contain a soft hyphen, not the
          // hyphens themselves.
          soft_desc += column == "descripcion";
          soft_inverse += column == "descripcionInversa";
        }
      }
      if (major && lang == "es") {
        // For a Spanish major card the long description must open with the same six words as the
        // short one, so a change to either opening has to be made in both.
        EXPECT_EQ(first_words(card_string(store, key, lang, "descripcionLarga"), 6),
                  first_words(card_string(store, key, lang, "descripcion"), 6))
            << "key " << key;
      }
    }
  }
  // Exact totals: adding or removing the soft hyphens of a whole text means changing these numbers
  // too.
  EXPECT_EQ(soft_desc, 5);
  EXPECT_EQ(soft_inverse, 2);
}

// Words of the Spanish texts, lower case, soft hyphens dropped.
std::vector<std::string> spanish_words(const std::string& s) {
  std::vector<std::string> out;
  std::string w;
  // Pushes the collected word only if there is one, so a comma followed by a space does not
  // produce an empty word.
  auto flush = [&] {
    if (!w.empty()) out.push_back(w);
    w.clear();
  };
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    std::string ch = s.substr(i, len);
    i += len;
    // Skipped before the separator branch is reached, so a word with a soft hyphen inside stays
    // one word instead of being split in two.
    if (ch == "\xC2\xAD") continue;
    if (len == 1 && std::isalpha(c)) {
      w += static_cast<char>(std::tolower(c));
    } else if (ch == "É") {
      // std::tolower is applied to single bytes only, so the one accented capital in kAllowed is
      // lowered by hand.
      w += "é";
    } else if (len == 2 && std::string("áéíóúüñ").find(ch) != std::string::npos) {
      // The letter is searched as a whole two-byte sequence. Other two-byte characters, such as «,
      // are not found and end the word.
      w += ch;
    } else {
      flush();
    }
  }
  // A text may end in a letter, with no separator to close its last word.
  flush();
  return out;
}

bool ends_with(const std::string& s, const std::string& end) {
  // The size is compared first because the unsigned subtraction would wrap round for a word
  // shorter than the ending.
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A form that speaks to "vosotros": its pronouns and possessives, its present and future
// endings, its imperatives (-ad, -ed, -id; nouns in -dad and -tad and a few others aside).
bool vosotros_form(const std::string& w) {
  static const std::set<std::string> pronouns = {"os", "vosotros", "vosotras", "vuestro", "vuestra",
                                                 "vuestros", "vuestras", "sois"};
  static const std::set<std::string> nouns = {"red", "pared", "sed", "merced", "usted", "césped", "huésped",
                                              "vid", "lid", "ardid", "adalid"};
  // Imperatives that end in -dad or -tad like the nouns. The last rule below would let them pass,
  // so they are listed whole and checked first.
  static const std::set<std::string> verbs_like_nouns = {"dad", "cuidad", "ayudad", "evitad", "aceptad",
                                                         "respetad", "contad", "quitad", "visitad", "intentad"};
  if (pronouns.count(w) || verbs_like_nouns.count(w)) return true;
  if (ends_with(w, "áis") || ends_with(w, "éis")) return true;
  if (ends_with(w, "ís") && w != "país" && w != "anís") return true;
  bool imperative = ends_with(w, "ad") || ends_with(w, "ed") || ends_with(w, "id");
  // "buscad" ends in -ad but not in -dad or -tad, so it is a hit; "verdad" ends in -dad and is let
  // through. The length is in bytes and drops words as short as "red" or "vid".
  return imperative && w.size() > 3 && !ends_with(w, "dad") && !ends_with(w, "tad") && !nouns.count(w);
}

// Checks the detector on known words, since the test over the catalogue would also pass if the
// detector found nothing.
TEST(SpanishForms, VosotrosFormsAreFound) {
  for (const char* w : {"os", "vuestro", "sois", "buscad", "decidid", "cuidad", "compartís", "queréis", "soltáis",
                        "levantaréis"})
    EXPECT_TRUE(vosotros_form(w)) << w;
  for (const char* w : {"verdad", "libertad", "amistad", "salud", "red", "pared", "país", "vid", "busca", "todos"})
    EXPECT_FALSE(vosotros_form(w)) << w;
}

TEST_F(Catalogue, SpanishTextsSpeakToTheReaderInTuAndNeverInVosotros) {
  for (int key = 1; key <= 78; ++key) {
    for (const auto& [column, ranges] : kLengths) {
      // Only the Spanish ranges matter here: index 0 for the major cards, 2 for the minor ones.
      if (ranges[key <= 22 ? 0 : 2].hi == 0) continue;
      for (const std::string& w : spanish_words(card_string(store, key, "es", column)))
        EXPECT_FALSE(vosotros_form(w)) << "key " << key << " " << column << ": " << w;
    }
  }
}

// The app never draws a card reversed, so no text speaks of it as upright; and the
// Spanish reads alike in Mexico, Argentina and Spain, without Peninsular-only turns.
TEST_F(Catalogue, TextsNeitherNameAnUprightCardNorUsePeninsularOnlyTurns) {
  // Matched with case and spaces as written: the space before "a" keeps "toda por" from counting,
  // and the capital form covers the start of a sentence.
  const std::pair<const char*, const char*> phrases[] = {
      {"en", "Upright,"}, {"en", "Drawn upright"}, {"en", "upright position"},
      {"es", " a por "},  {"es", "A por "},        {"es", "perrillo"},
  };
  for (int key = 1; key <= 78; ++key) {
    for (const auto& [column, ranges] : kLengths) {
      for (const auto& [lang, phrase] : phrases) {
        if (ranges[(key <= 22 ? 0 : 2) + (std::string(lang) == "en" ? 1 : 0)].hi == 0) continue;
        EXPECT_EQ(card_string(store, key, lang, column).find(phrase), std::string::npos)
            << lang << " key " << key << " " << column << ": " << phrase;
      }
    }
  }
}

TEST_F(Catalogue, LookupRuleEdges) {
  struct Case {
    double key;
    std::string lang, column;
    Value expected;
  };
  // Keys 22 and 23 sit on either side of the border between the two tables. Unknown keys,
  // languages and columns all answer with the number -1.
  std::vector<Case> cases = {
      {22, "es", "nombre", Value("El mundo")},
      {23, "es", "nombre", Value("As de bastos")},
      {22, "en", "nombre", Value("The World")},
      {23, "en", "nombre", Value("Ace of Wands")},
      {46, "en", "nombre", Value("10 of Pentacles")},
      {78, "es", "nombre", Value("Rey de copas")},
      {9, "es", "nombre", Value("La fuerza")},
      {9, "en", "nombre", Value("Strength")},
      {0, "es", "nombre", Value(-1.0)},
      {79, "en", "nombre", Value(-1.0)},
      {-3, "en", "nombre", Value(-1.0)},
      {7.5, "en", "nombre", Value(-1.0)},
      {7, "fr", "nombre", Value(-1.0)},
      {7, "en", "no_such_column", Value(-1.0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(card_text(store, c.key, c.lang, c.column), c.expected) << c.key << " " << c.lang;
  }
  // The key is written as the catalogue writes it: a leading zero or decimals find nothing.
  EXPECT_EQ(store.db_record_find_first("arcanosMayores_en", "clave", Value("07")), -1);
  EXPECT_EQ(store.db_record_find_first("arcanosMayores_en", "clave", Value("7.0")), -1);
  EXPECT_EQ(key_text(7), "7");
  EXPECT_EQ(key_text(7.5), "7.5");
  // A topic column is never asked of a minor arcanum; there it is unknown.
  EXPECT_EQ(card_text(store, 30, "es", "salud"), Value(-1.0));
}

// What a card screen records: the prefix of the rule, the record id, the name
// and description; for a card the catalogue does not hold, -1 and empty texts.
TEST_F(Catalogue, LookUpCardGivesWhatAScreenRecords) {
  struct Case {
    double key;
    const char* lang;
    const char* tabla;
    double id;
    const char* nombre;  // "" for no card
  };
  // The prefix depends on the key alone, even when no card is found: 0 still gives the major
  // table, 79 the minor one, and an unknown language keeps the prefix of its key.
  for (const Case& c : {Case{1, "en", "arcanosMayores_", 1, "The Fool"}, Case{22, "es", "arcanosMayores_", 22, "El mundo"},
                        Case{23, "es", "arcanosMenores_", 1, "As de bastos"},
                        Case{78, "en", "arcanosMenores_", 56, "King of Cups"},
                        Case{0, "en", "arcanosMayores_", -1, ""}, Case{79, "es", "arcanosMenores_", -1, ""},
                        Case{7, "fr", "arcanosMayores_", -1, ""}}) {
    SCOPED_TRACE(std::to_string(c.key) + " " + c.lang);
    const CardLookup card = look_up_card(store, c.key, c.lang);
    EXPECT_EQ(card.tabla, c.tabla);
    EXPECT_EQ(card.carta_id, c.id);
    EXPECT_EQ(card.nombre, c.nombre);
    EXPECT_EQ(card.descripcion, card_string(store, c.key, c.lang, "descripcion"));
    // The description is empty exactly when the id is negative, so either one tells that there is
    // no card.
    EXPECT_EQ(card.descripcion.empty(), c.id < 0);
  }
}

TEST_F(Catalogue, ExportsAsCsvThatReadsBack) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tarot_catalogue_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "arcanosMenores_es.csv").string();
  ASSERT_TRUE(store.db_table_to_csv("arcanosMenores_es", path, ","));
  std::ifstream in(path);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    std::vector<std::string> fields = csv_parse_line(line, ',');
    // Five fields also show that a comma inside a text came back as part of its field and not as a
    // separator.
    ASSERT_EQ(fields.size(), 5u) << line;
    EXPECT_EQ(fields[0], std::to_string(lines));
    EXPECT_EQ(fields[1], std::to_string(lines + 22));
    EXPECT_EQ(Value(fields[3]), card_text(store, lines + 22, "es", "descripcion"));
  }
  // Without this count an empty file would pass, since the loop body would not run.
  EXPECT_EQ(lines, 56);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tarot
