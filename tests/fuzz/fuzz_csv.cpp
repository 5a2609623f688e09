// Splitting texts and CSV lines: no crash, and a composed line parses back to its values,
// also through a CSV file exported and imported.

#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "table_store/table_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const char sep = in.ConsumeIntegral<char>();
  const bool ignore = in.ConsumeBool();
  const std::string token = in.ConsumeRandomLengthString(4);
  std::vector<tarot::Value> values;
  std::vector<std::string> texts;
  const int count = in.ConsumeIntegralInRange(0, 8);
  for (int i = 0; i < count; ++i) {
    if (in.ConsumeBool()) {
      values.emplace_back(in.ConsumeFloatingPoint<double>());
      texts.push_back(tarot::value_to_text(values.back()));
    } else {
      texts.push_back(in.ConsumeRandomLengthString(32));
      values.emplace_back(texts.back());
    }
  }
  const std::string text = in.ConsumeRemainingBytesAsString();

  tarot::csv_parse_line(text, sep);

  std::vector<std::string> pieces = tarot::string_parse(text, token, ignore);
  if (!token.empty()) {
    std::string joined;
    for (const std::string& piece : pieces) {
      if (piece.find(token) != std::string::npos) std::abort();
      if (ignore && piece.empty()) std::abort();
      joined += (&piece == &pieces.front() ? "" : token) + piece;
    }
    if (!ignore && joined != text && joined + token != text) std::abort();
  }

  // A double quote as separator cannot be told from quoting; every other one round-trips.
  if (sep != '"') {
    std::string line = tarot::csv_compose_line(values, std::string(1, sep));
    if (tarot::csv_parse_line(line, sep) != texts) std::abort();

    // Through a file, as an export writes it and an import reads it: two records of the
    // same values, line breaks inside them included. A line break or carriage return as
    // the separator would end the record, so those stay out.
    if (sep != '\n' && sep != '\r' && !texts.empty()) {
      static const std::string path = "/tmp/fuzz_csv_" + std::to_string(getpid()) + ".csv";
      std::ofstream(path, std::ios::binary | std::ios::trunc) << line << '\n' << line << '\n';
      std::string columns;
      for (std::size_t i = 0; i <= texts.size(); ++i) columns += "c" + std::to_string(i) + "|string,";
      tarot::TableStore store;
      store.db_table_create("t", columns);
      if (!store.db_record_insert_csv("t", path, sep) || store.db_table_size("t") != 2) std::abort();
      for (double id : {1.0, 2.0}) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
          if (store.db_record_get("t", id, "c" + std::to_string(i)) != tarot::Value(texts[i])) std::abort();
        }
      }
      std::remove(path.c_str());
    }
  }
  return 0;
}
