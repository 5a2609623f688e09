// Table files (five lines: the name, then four lines of JSON) and CSV exchange.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "table_store/table_store.h"
#include "table_store/whole_file.h"

namespace tarot {
namespace {

using nlohmann::json;

// Lines 3 and 4 can hold every cell of a large table; they are written by hand and read
// with a streaming parser rather than through a tree of JSON values.

// The length of the valid UTF-8 sequence at text[i], or 0 (the rules of RFC 3629, as
// the JSON reader applies them).
std::size_t utf8_length(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

// Appends `text` as a JSON string; false when it is not valid UTF-8.
bool append_json_string(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    std::size_t plain = i;  // a run that needs no escaping goes in whole
    while (plain < text.size()) {
      const auto p = static_cast<unsigned char>(text[plain]);
      if (p < 0x20 || p >= 0x80 || p == '"' || p == '\\') break;
      ++plain;
    }
    out.append(text.substr(i, plain - i));
    i = plain;
    if (i == text.size()) break;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      std::size_t length = utf8_length(text, i);
      if (length == 0) return false;
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
  return true;
}

// JSON has no infinities or NaN; such a number is written as {"number":"inf"}.
void append_json_number(std::string& out, double number) {
  if (std::isfinite(number)) {
    out += number_to_text(number);  // plain digits or the shortest form: valid JSON
  } else {
    out += "{\"number\":\"" + number_to_text(number) + "\"}";
  }
}

bool append_json_value(std::string& out, const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return append_json_string(out, *text);
  append_json_number(out, std::get<double>(value));
  return true;
}

// Reads a JSON array of arrays of values (numbers, texts, or {"number":"inf"} and the
// like) into one list of values per inner array. Anything else stops it.
class ArraysReader : public nlohmann::json_sax<json> {
 public:
  std::vector<std::vector<Value>> arrays;

  bool null() override { return false; }
  bool boolean(bool) override { return false; }
  bool number_integer(number_integer_t n) override { return add_number(static_cast<double>(n)); }
  bool number_unsigned(number_unsigned_t n) override { return add_number(static_cast<double>(n)); }
  bool number_float(number_float_t n, const string_t&) override { return add_number(n); }
  bool string(string_t& s) override {
    if (!in_object_) {
      if (depth_ != 2) return false;
      arrays.back().emplace_back(std::in_place_type<std::string>, std::move(s));
      return true;
    }
    if (!has_key_ || has_number_) return false;
    if (s == "inf") number_ = std::numeric_limits<double>::infinity();
    else if (s == "-inf") number_ = -std::numeric_limits<double>::infinity();
    else if (s == "nan") number_ = std::numeric_limits<double>::quiet_NaN();
    else return false;
    has_number_ = true;
    return true;
  }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override {
    if (depth_ != 2 || in_object_) return false;
    in_object_ = true;
    has_key_ = has_number_ = false;
    return true;
  }
  bool key(string_t& k) override {
    if (has_key_ || k != "number") return false;
    has_key_ = true;
    return true;
  }
  bool end_object() override {
    if (!has_number_) return false;
    in_object_ = false;
    arrays.back().emplace_back(number_);
    return true;
  }
  bool start_array(std::size_t) override {
    if (in_object_ || depth_ >= 2) return false;
    if (++depth_ == 2) arrays.emplace_back();
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool add_number(double number) {
    if (depth_ != 2 || in_object_) return false;
    arrays.back().emplace_back(number);
    return true;
  }
  int depth_ = 0;
  bool in_object_ = false, has_key_ = false, has_number_ = false;
  double number_ = 0;
};

bool read_arrays(std::string_view line, std::vector<std::vector<Value>>& arrays) {
  ArraysReader reader;
  if (!json::sax_parse(line, &reader)) return false;
  arrays = std::move(reader.arrays);
  return true;
}

// A number that is whole and within [low, high].
bool whole_in(const Value& v, double low, double high, std::int64_t& out) {
  const double* d = std::get_if<double>(&v);
  if (!d || !(*d >= low && *d <= high) || *d != std::floor(*d)) return false;
  out = static_cast<std::int64_t>(*d);
  return true;
}

bool read_file(const std::string& path, std::string& content, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = path + " is a directory";
    return false;
  }
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  const std::streamoff size = in.tellg();
  in.seekg(0);
  content.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
  if (size < 0 || !in.read(content.data(), static_cast<std::streamsize>(content.size()))) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

}  // namespace

bool TableStore::db_table_write(std::string_view table, const std::string& path) const {
  last_error_.clear();
  ConstTableRefs t = find_table(table);
  if (!t) {
    last_error_ = "no table named \"" + std::string(table) + "\"";
    return false;
  }
  if (table.find_first_of("\r\n") != std::string_view::npos) {
    last_error_ = "the table name holds a line break";
    return false;
  }
  const std::string not_utf8 = "table \"" + std::string(table) + "\" holds text that is not valid UTF-8";

  std::string content(table);
  content += '\n';
  try {
    json columns = json::object();
    for (const auto& [name, number] : t.columns->numbers) columns[name] = number;
    content += columns.dump();
    content += '\n';

    content += '[';
    for (std::size_t c = 0; c < t.cells->columns.size(); ++c) {
      const Column& column = t.cells->columns[c];
      content += c == 0 ? "[" : ",[";
      for (std::size_t r = 0; r < column.size(); ++r) {
        if (r > 0) content += ',';
        if (!append_json_value(content, column[r])) {
          last_error_ = not_utf8;
          return false;
        }
      }
      content += ']';
    }
    content += "]\n[";
    for (std::size_t i = 0; i < t.index->size(); ++i) {
      content += i == 0 ? "[" : ",[";
      content += std::to_string(i + 1);
      content += ',';
      content += std::to_string((*t.index)[i]);
      content += ']';
    }
    content += "]\n";

    json types = json::object();
    for (const auto& [name, type] : t.types->names) types[name] = type;
    content += types.dump();
  } catch (const json::exception&) {
    last_error_ = not_utf8;
    return false;
  }
  return write_file_whole(path, content, last_error_);
}

bool TableStore::db_table_read(const std::string& path) {
  last_error_.clear();
  std::string content;
  if (!read_file(path, content, last_error_)) return false;
  auto fail = [&](const std::string& why) {
    last_error_ = path + ": " + why;
    return false;
  };

  std::string_view rest = content;
  std::string_view lines[5];
  for (int i = 0; i < 4; ++i) {
    std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return fail("has " + std::to_string(i + 1) + " lines, not 5");
    lines[i] = rest.substr(0, end);
    rest.remove_prefix(end + 1);
  }
  lines[4] = rest;
  std::string_view name = lines[0];
  if (!name.empty() && name.back() == '\r') name.remove_suffix(1);

  const json column_json = json::parse(lines[1], nullptr, false);
  if (column_json.is_discarded()) return fail("line 2 is not valid JSON");
  std::vector<std::vector<Value>> cell_arrays;
  if (!read_arrays(lines[2], cell_arrays)) return fail("line 3 is not an array of columns of cells");
  std::vector<std::vector<Value>> index_pairs;
  if (!read_arrays(lines[3], index_pairs)) return fail("line 4 is not an array of pairs of id and row");
  const json type_json = json::parse(lines[4], nullptr, false);
  if (type_json.is_discarded()) return fail("line 5 is not valid JSON");

  // Line 2: every column name with a distinct number from 0, `id` being 0.
  if (!column_json.is_object() || column_json.empty()) return fail("line 2 is not a map of columns");
  const std::size_t width = column_json.size();
  ColumnMap columns;
  columns.names.resize(width);
  std::vector<bool> numbered(width, false);
  for (const auto& [column, number_json] : column_json.items()) {
    std::int64_t number;
    if (!number_json.is_number() || !whole_in(number_json.get<double>(), 0, static_cast<double>(width - 1), number) ||
        numbered[number]) {
      return fail("line 2: column \"" + column + "\" has a bad number");
    }
    numbered[number] = true;
    columns.names[number] = column;
    columns.numbers.emplace(column, static_cast<int>(number));
  }
  if (columns.names[0] != "id") return fail("line 2: column 0 is not id");

  // Line 5: a type for each column and no other; `id` holds numbers.
  if (!type_json.is_object() || type_json.size() != width) return fail("line 5 does not give one type per column");
  TypeMap types;
  types.is_number.resize(width);
  for (const auto& [column, type] : type_json.items()) {
    auto it = columns.numbers.find(column);
    if (it == columns.numbers.end() || !type.is_string()) return fail("line 5: bad type for \"" + column + "\"");
    const std::string& type_name = type.get_ref<const std::string&>();
    types.is_number[it->second] = type_name == "real";
    types.names.emplace(column, type_name);
  }
  if (!types.is_number[0]) return fail("line 5: id is not a number column");

  // Line 3: one array per column, all of one length, each cell of its column's kind.
  if (cell_arrays.size() != width) return fail("line 3 does not hold one array per column");
  Cells cells;
  cells.height = cell_arrays[0].size();
  cells.columns.resize(width);
  for (std::size_t c = 0; c < width; ++c) {
    if (cell_arrays[c].size() != cells.height) return fail("line 3: columns differ in length");
    for (Value& cell : cell_arrays[c]) {
      if (std::holds_alternative<double>(cell) != types.is_number[c]) {
        return fail("line 3: a cell of column \"" + columns.names[c] + "\" is not of its type");
      }
      cells.columns[c].push_back(std::move(cell));
    }
  }

  // Line 4: ids 1 to n, each once, mapped to the row that holds it, or to -1.
  const std::size_t issued = index_pairs.size();
  IdIndex index(issued, -2);
  std::size_t live = 0;
  for (std::size_t k = 0; k < issued; ++k) {
    const std::vector<Value>& entry = index_pairs[k];
    std::int64_t id, row;
    if (entry.size() != 2 || !whole_in(entry[0], 1, static_cast<double>(issued), id) || index[id - 1] != -2 ||
        !whole_in(entry[1], -1, static_cast<double>(cells.height) - 1, row)) {
      return fail("line 4: entry " + std::to_string(k + 1) + " is not an unused id and its row");
    }
    if (row >= 0) {
      if (std::get<double>(cells.columns[0][row]) != static_cast<double>(id)) {
        return fail("line 4: id " + std::to_string(id) + " does not match its row");
      }
      ++live;
    }
    index[id - 1] = row;
  }
  if (live != cells.height) return fail("line 4: not every row has its id");

  db_table_delete(name);
  register_table(name, std::move(cells), std::move(columns), std::move(types), std::move(index));
  return true;
}

bool TableStore::db_table_to_csv(std::string_view table, const std::string& path, std::string_view sep) const {
  last_error_.clear();
  ConstTableRefs t = find_table(table);
  if (!t) {
    last_error_ = "no table named \"" + std::string(table) + "\"";
    return false;
  }
  std::string content;
  std::vector<Value> row(t.cells->columns.size());
  for (std::size_t r = 0; r < t.cells->height; ++r) {
    for (std::size_t c = 0; c < row.size(); ++c) row[c] = t.cells->columns[c][r];
    content += csv_compose_line(row, sep);
    content += '\n';
  }
  return write_file_whole(path, content, last_error_);
}

bool TableStore::db_record_insert_csv(std::string_view table, const std::string& path, char sep) {
  last_error_.clear();
  if (!db_table_exists(table)) {
    last_error_ = "no table named \"" + std::string(table) + "\"";
    return false;
  }
  std::string content;
  if (!read_file(path, content, last_error_)) return false;

  std::string_view rest = content;
  std::vector<Value> one(1);
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (sep == ',') {
      one[0] = std::string(line);
    } else {
      std::vector<std::string> fields = csv_parse_line(line, sep);
      one[0] = csv_compose_line(std::vector<Value>(fields.begin(), fields.end()), ",");
    }
    db_record_insert(table, one);
  }
  return true;
}

}  // namespace tarot
