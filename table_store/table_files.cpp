// Table files (five lines: the name, then four lines of JSON) and CSV exchange.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "table_store/table_store.h"

namespace tarot {
namespace {

using nlohmann::json;

// JSON has no infinities or NaN; such a number cell is written as {"number": "inf"}.
json cell_to_json(const Value& cell) {
  if (const auto* text = std::get_if<std::string>(&cell)) return *text;
  double number = std::get<double>(cell);
  if (std::isfinite(number)) return number;
  return json{{"number", number_to_text(number)}};
}

bool cell_from_json(const json& j, Value& cell) {
  if (j.is_number()) {
    cell = j.get<double>();
    return true;
  }
  if (j.is_string()) {
    cell = j.get<std::string>();
    return true;
  }
  if (j.is_object() && j.size() == 1 && j.contains("number") && j["number"].is_string()) {
    const std::string& name = j["number"].get_ref<const std::string&>();
    if (name == "inf") cell = std::numeric_limits<double>::infinity();
    else if (name == "-inf") cell = -std::numeric_limits<double>::infinity();
    else if (name == "nan") cell = std::numeric_limits<double>::quiet_NaN();
    else return false;
    return true;
  }
  return false;
}

// A JSON number that is a whole number within [low, high].
bool whole_in(const json& j, double low, double high, std::int64_t& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  if (!(d >= low && d <= high) || d != std::floor(d)) return false;
  out = static_cast<std::int64_t>(d);
  return true;
}

// Writes `content` beside `path` and renames it over `path` once it is complete.
bool replace_file(const std::string& path, const std::string& content, std::string& error) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot open " + temporary + " for writing";
      return false;
    }
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      error = "cannot write " + temporary;
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    error = "cannot replace " + path + ": " + ec.message();
    return false;
  }
  return true;
}

bool read_file(const std::string& path, std::string& content, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = path + " is a directory";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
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

  std::string content(table);
  content += '\n';
  try {
    json columns = json::object();
    for (const auto& [name, number] : t.columns->numbers) columns[name] = number;
    content += columns.dump();
    content += '\n';

    json cells = json::array();
    for (const auto& column : t.cells->columns) {
      json cells_of_column = json::array();
      for (std::size_t r = 0; r < column.size(); ++r) cells_of_column.push_back(cell_to_json(column[r]));
      cells.push_back(std::move(cells_of_column));
    }
    content += cells.dump();
    content += '\n';

    json index = json::array();
    for (std::size_t i = 0; i < t.index->size(); ++i) index.push_back(json::array({json(i + 1), json((*t.index)[i])}));
    content += index.dump();
    content += '\n';

    json types = json::object();
    for (const auto& [name, type] : t.types->names) types[name] = type;
    content += types.dump();
  } catch (const json::exception&) {
    last_error_ = "table \"" + std::string(table) + "\" holds text that is not valid UTF-8";
    return false;
  }
  return replace_file(path, content, last_error_);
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

  json parsed[4];
  for (int i = 0; i < 4; ++i) {
    parsed[i] = json::parse(lines[i + 1], nullptr, false);
    if (parsed[i].is_discarded()) return fail("line " + std::to_string(i + 2) + " is not valid JSON");
  }
  const json& column_json = parsed[0];
  const json& cell_json = parsed[1];
  const json& index_json = parsed[2];
  const json& type_json = parsed[3];

  // Line 2: every column name with a distinct number from 0, `id` being 0.
  if (!column_json.is_object() || column_json.empty()) return fail("line 2 is not a map of columns");
  const std::size_t width = column_json.size();
  ColumnMap columns;
  columns.names.resize(width);
  std::vector<bool> numbered(width, false);
  for (const auto& [column, number_json] : column_json.items()) {
    std::int64_t number;
    if (!whole_in(number_json, 0, static_cast<double>(width - 1), number) || numbered[number]) {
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
  if (!cell_json.is_array() || cell_json.size() != width) return fail("line 3 does not hold one array per column");
  Cells cells;
  cells.height = cell_json[0].is_array() ? cell_json[0].size() : 0;
  cells.columns.resize(width);
  for (std::size_t c = 0; c < width; ++c) {
    const json& column = cell_json[c];
    if (!column.is_array() || column.size() != cells.height) return fail("line 3: columns differ in length");

    for (const json& j : column) {
      Value cell;
      if (!cell_from_json(j, cell) || std::holds_alternative<double>(cell) != types.is_number[c]) {
        return fail("line 3: a cell of column \"" + columns.names[c] + "\" is not of its type");
      }
      cells.columns[c].push_back(std::move(cell));
    }
  }

  // Line 4: ids 1 to n, each once, mapped to the row that holds it, or to -1.
  if (!index_json.is_array()) return fail("line 4 is not an id index");
  const std::size_t issued = index_json.size();
  IdIndex index(issued, -2);
  std::size_t live = 0;
  for (std::size_t k = 0; k < issued; ++k) {
    const json& entry = index_json[k];
    std::int64_t id, row;
    if (!entry.is_array() || entry.size() != 2 || !whole_in(entry[0], 1, static_cast<double>(issued), id) ||
        index[id - 1] != -2 || !whole_in(entry[1], -1, static_cast<double>(cells.height) - 1, row)) {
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
  return replace_file(path, content, last_error_);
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
