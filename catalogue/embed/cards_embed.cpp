// Build step: turns the two card content files into a C++ source file, after
// checking that each holds the 78 cards, each key once, with every field filled.
//   cards_embed cards.es.json cards.en.json out.cpp
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "files/whole_file.h"

namespace {

const std::vector<std::string> kMajor = {"clave",  "nombre", "descripcion", "simbolismo", "descripcionLarga",
                                         "descripcionInversa", "salud", "amor", "amistad", "familia", "dinero",
                                         "trabajo"};
const std::vector<std::string> kMinor = {"clave", "nombre", "descripcion", "descripcionInversa"};

std::string literal(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else if (c == '?') {
      out += "\\?";  // no trigraphs
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

bool load(const char* path, nlohmann::json& cards) {
  std::ifstream in(path);
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("cards") || !doc["cards"].is_array()) {
    std::cerr << path << ": not a card file (an object with a \"cards\" array)\n";
    return false;
  }
  cards = doc["cards"];
  if (cards.size() != 78) {
    std::cerr << path << ": holds " << cards.size() << " cards, not 78\n";
    return false;
  }
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const nlohmann::json& c = cards[i];
    const auto& names = i < 22 ? kMajor : kMinor;
    if (!c.is_object() || c.value("clave", "") != std::to_string(i + 1)) {
      std::cerr << path << ": card " << i + 1 << " is missing or out of order\n";
      return false;
    }
    for (const std::string& n : names) {
      if (!c.contains(n) || !c[n].is_string() || c[n].get<std::string>().empty()) {
        std::cerr << path << ": card " << i + 1 << " has no " << n << "\n";
        return false;
      }
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: cards_embed cards.es.json cards.en.json out.cpp\n";
    return 2;
  }
  nlohmann::json langs[2];
  if (!load(argv[1], langs[0]) || !load(argv[2], langs[1])) return 1;

  std::ostringstream out;
  out << "// Generated from the card content files by cards_embed. Do not edit.\n"
         "#include \"catalogue/card_data.h\"\n\nnamespace tarot {\n\nconst MajorCard kMajorCards[2][22] = {\n";
  for (auto& cards : langs) {
    out << "  {\n";
    for (int i = 0; i < 22; ++i) {
      out << "    {{";
      for (const std::string& n : kMajor) out << literal(cards[i][n].get<std::string>()) << ",\n      ";
      out << "}},\n";
    }
    out << "  },\n";
  }
  out << "};\n\nconst MinorCard kMinorCards[2][56] = {\n";
  for (auto& cards : langs) {
    out << "  {\n";
    for (int i = 22; i < 78; ++i) {
      out << "    {{";
      for (const std::string& n : kMinor) out << literal(cards[i][n].get<std::string>()) << ",\n      ";
      out << "}},\n";
    }
    out << "  },\n";
  }
  out << "};\n\n}  // namespace tarot\n";

  std::string error;
  if (!tarot::write_file_whole(argv[3], out.str(), error)) {
    std::cerr << error << "\n";
    return 1;
  }
  return 0;
}
