// Tables, records, lookups, queries and the condition operators.

#include "table_store/table_store.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarot {

namespace {

template <typename Map>
auto* find_in(Map& map, std::string_view key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

// The row of the live record `id`, or -1.
std::int64_t live_row(const std::vector<std::int64_t>& index, double id) {
  if (!(id >= 1 && id <= static_cast<double>(index.size())) || id != std::floor(id)) return -1;
  return index[static_cast<std::size_t>(id) - 1];
}

Value to_kind(const Value& value, bool number_column) {
  if (number_column) return value_to_number(value);
  return value_to_text(value);
}

template <typename Column>
void append_as_kind(Column& column, const Value& value, bool number_column) {
  if (!number_column) {
    if (const auto* text = std::get_if<std::string>(&value)) {
      column.emplace_back(std::in_place_type<std::string>, *text);
      return;
    }
  }
  column.push_back(to_kind(value, number_column));
}

Value field_to_kind(std::string&& field, bool number_column) {
  if (number_column) return text_to_number(field);
  return std::move(field);
}

// The line of a CSV-form insert or update: the first value, as text.
std::string line_of(const std::vector<Value>& values) {
  return values.empty() ? std::string() : value_to_text(values.front());
}

// The order of the sort: numbers by value (NaN after every other number), then texts
// by byte order.
int compare_for_sort(const Value& a, const Value& b) {
  const double* x = std::get_if<double>(&a);
  const double* y = std::get_if<double>(&b);
  if (x && y) {
    bool x_nan = std::isnan(*x), y_nan = std::isnan(*y);
    if (x_nan || y_nan) return static_cast<int>(x_nan) - static_cast<int>(y_nan);
    return *x < *y ? -1 : (*y < *x ? 1 : 0);
  }
  if (x) return -1;
  if (y) return 1;
  int c = std::get<std::string>(a).compare(std::get<std::string>(b));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Index of the first row in `column` holding `value`, or -1.
// Calls `visit(cell, row)` for the cells from row 0 down while it answers true.
template <typename Column, typename Visit>
void scan(const Column& column, Visit visit) {
  std::size_t row = 0;
  for (const std::vector<Value>& block : column.blocks()) {
    for (const Value& cell : block) {
      if (!visit(cell, row)) return;
      ++row;
    }
  }
}

template <typename Column>
std::int64_t first_row_with(const Column& column, const Value& value) {
  std::int64_t found = -1;
  if (const auto* text = std::get_if<std::string>(&value)) {
    const std::string_view wanted = *text;
    scan(column, [&](const Value& cell, std::size_t row) {
      const auto* cell_text = std::get_if<std::string>(&cell);
      if (!cell_text || std::string_view(*cell_text) != wanted) return true;
      found = static_cast<std::int64_t>(row);
      return false;
    });
  } else {
    const double wanted = std::get<double>(value);
    scan(column, [&](const Value& cell, std::size_t row) {
      const auto* number = std::get_if<double>(&cell);
      if (!number || *number != wanted) return true;
      found = static_cast<std::int64_t>(row);
      return false;
    });
  }
  return found;
}

template <typename Column>
double id_of_row(const Column& id_column, std::size_t row) {
  const auto* id = std::get_if<double>(&id_column[row]);
  return id ? *id : -1;
}

}  // namespace

TableStore::TableRefs TableStore::find_table(std::string_view table) {
  if (last_table_.refs && last_table_.name == table) return last_table_.refs;
  TableRefs refs;
  refs.cells = find_in(_db_tables, table);
  if (!refs.cells) return refs;
  refs.columns = find_in(_db_column_names, table);
  refs.types = find_in(_db_types, table);
  refs.index = find_in(_db_indexes, table);
  last_table_.name.assign(table);
  last_table_.refs = refs;
  return refs;
}

TableStore::ConstTableRefs TableStore::find_table(std::string_view table) const {
  TableRefs refs = const_cast<TableStore*>(this)->find_table(table);
  return ConstTableRefs{refs.cells, refs.columns, refs.types, refs.index};
}

void TableStore::register_table(std::string_view table, Cells cells, ColumnMap columns, TypeMap types,
                                IdIndex index) {
  last_table_.refs = TableRefs();
  std::string name(table);
  _db_tables.insert_or_assign(name, std::move(cells));
  _db_column_names.insert_or_assign(name, std::move(columns));
  _db_types.insert_or_assign(name, std::move(types));
  _db_indexes.insert_or_assign(std::move(name), std::move(index));
}

void TableStore::reindex_from(const Cells& cells, IdIndex& index, std::size_t first_row) const {
  const auto& ids = cells.columns[0];
  for (std::size_t r = first_row; r < cells.height; ++r) {
    double id = id_of_row(ids, r);
    if (id >= 1 && id <= static_cast<double>(index.size())) index[static_cast<std::size_t>(id) - 1] = r;
  }
}

void TableStore::Column::erase(std::size_t row) {
  if (row >= size_) return;
  std::size_t b = row >> kShift;
  auto& first = blocks_[b];
  std::move(first.begin() + static_cast<std::ptrdiff_t>((row & (kBlock - 1)) + 1), first.end(),
            first.begin() + static_cast<std::ptrdiff_t>(row & (kBlock - 1)));
  // Each later block hands its first cell to the end of the block before it.
  for (++b; b < blocks_.size(); ++b) {
    blocks_[b - 1].back() = std::move(blocks_[b].front());
    std::move(blocks_[b].begin() + 1, blocks_[b].end(), blocks_[b].begin());
  }
  blocks_.back().pop_back();
  if (blocks_.back().empty()) blocks_.pop_back();
  --size_;
}

void TableStore::db_init() { db_free(); }

void TableStore::db_table_create(std::string_view table, std::string_view columns) {
  db_table_delete(table);
  ColumnMap column_map;
  TypeMap types;
  auto add_column = [&](std::string_view name, std::string_view type) {
    column_map.numbers.emplace(std::string(name), static_cast<int>(column_map.names.size()));
    column_map.names.emplace_back(name);
    types.names.emplace(std::string(name), std::string(type));
    types.is_number.push_back(type == "real");
  };
  add_column("id", "real");
  for (const std::string& entry : string_parse(columns, ",", true)) {
    std::vector<std::string> parts = string_parse(entry, "|", true);
    if (parts.empty() || column_map.numbers.count(parts[0]) != 0) continue;
    add_column(parts[0], parts.size() > 1 ? std::string_view(parts[1]) : std::string_view());
  }
  Cells cells;
  cells.columns.resize(column_map.names.size());
  register_table(table, std::move(cells), std::move(column_map), std::move(types), IdIndex());
}

bool TableStore::db_table_exists(std::string_view table) const { return _db_tables.find(table) != _db_tables.end(); }

void TableStore::db_table_delete(std::string_view table) {
  last_table_.refs = TableRefs();
  auto erase = [table](auto& registry) {
    auto it = registry.find(table);
    if (it != registry.end()) registry.erase(it);
  };
  erase(_db_tables);
  erase(_db_column_names);
  erase(_db_types);
  erase(_db_indexes);
}

double TableStore::db_record_insert(std::string_view table, const std::vector<Value>& values) {
  TableRefs t = find_table(table);
  if (!t) return -1;
  Cells& cells = *t.cells;
  const std::vector<bool>& is_number = t.types->is_number;
  const std::size_t width = cells.columns.size();
  const double id = static_cast<double>(t.index->size() + 1);
  const std::size_t row = cells.height;

  cells.columns[0].emplace_back(id);
  if (values.size() == width - 1) {
    for (std::size_t n = 1; n < width; ++n) append_as_kind(cells.columns[n], values[n - 1], is_number[n]);
  } else {
    std::vector<std::string> fields = csv_parse_line(line_of(values), ',');
    for (std::size_t n = 1; n < width; ++n) {
      if (n - 1 < fields.size()) {
        cells.columns[n].push_back(field_to_kind(std::move(fields[n - 1]), is_number[n]));
      } else {
        cells.columns[n].push_back(is_number[n] ? Value(0.0) : Value(std::string()));
      }
    }
  }
  cells.height = row + 1;
  t.index->push_back(static_cast<std::int64_t>(row));
  return id;
}

std::vector<std::string> TableStore::db_table_column_names(std::string_view table) const {
  const ColumnMap* columns = find_in(_db_column_names, table);
  return columns ? columns->names : std::vector<std::string>();
}

double TableStore::db_record_find_first(std::string_view table, std::string_view column, const Value& value) const {
  ConstTableRefs t = find_table(table);
  if (!t) return -1;
  auto it = t.columns->numbers.find(column);
  if (it == t.columns->numbers.end()) return -1;
  std::int64_t row = first_row_with(t.cells->columns[it->second], value);
  return row < 0 ? -1 : id_of_row(t.cells->columns[0], static_cast<std::size_t>(row));
}

bool TableStore::db_record_exists(std::string_view table, std::string_view column, const Value& value) const {
  ConstTableRefs t = find_table(table);
  if (!t) return false;
  auto it = t.columns->numbers.find(column);
  if (it == t.columns->numbers.end()) return false;
  return first_row_with(t.cells->columns[it->second], value) >= 0;
}

Value TableStore::db_record_get(std::string_view table, double id, std::string_view column) const {
  ConstTableRefs t = find_table(table);
  if (!t) return -1.0;
  std::int64_t row = live_row(*t.index, id);
  if (row < 0) return -1.0;
  auto it = t.columns->numbers.find(column);
  if (it == t.columns->numbers.end()) return -1.0;
  return t.cells->columns[it->second][static_cast<std::size_t>(row)];
}

Grid TableStore::db_record_find_values(std::string_view table, std::string_view select, ConditionOp cond_script,
                                       std::string_view cond_args, std::string_view sort, double limit,
                                       double offset) const {
  ConstTableRefs t = find_table(table);
  if (!t) return Grid();
  const auto& numbers = t.columns->numbers;
  const auto& columns = t.cells->columns;

  std::vector<int> selected;
  for (const std::string& name : string_parse(select, ",", false)) {
    auto it = numbers.find(name);
    if (it == numbers.end()) return Grid();
    selected.push_back(it->second);
  }

  std::vector<std::string> args;
  const Column* cond_column = nullptr;
  if (cond_script) {
    args = string_parse(cond_args, "|", false);
    if (args.empty()) return Grid();
    auto it = numbers.find(args.front());
    if (it == numbers.end()) return Grid();
    cond_column = &columns[it->second];
    args.erase(args.begin());
  }

  const Column* sort_column = nullptr;
  bool ascending = false;
  if (!sort.empty()) {
    std::vector<std::string> words = string_parse(sort, " ", false);
    auto it = numbers.find(words.front());
    if (it == numbers.end()) return Grid();
    sort_column = &columns[it->second];
    ascending = words.size() > 1 && words[1] == "ASC";
  }

  // Whole numbers from here on: a fractional offset skips as many matches as counting
  // it down by one per match would.
  double skip = offset > 0 ? std::ceil(offset) : 0;
  double most = limit > 0 ? std::ceil(limit) : 0;

  std::vector<std::size_t> rows;
  std::vector<std::pair<const Value*, std::size_t>> keyed;  // sort value and row, when sorting
  auto note = [&](std::size_t r) {
    if (sort_column) {
      keyed.emplace_back(&(*sort_column)[r], r);
    } else if (skip > 0) {
      skip -= 1;
    } else {
      rows.push_back(r);
      if (most > 0 && static_cast<double>(rows.size()) >= most) return false;
    }
    return true;
  };
  if (cond_column) {
    scan(*cond_column, [&](const Value& cell, std::size_t r) { return !cond_script(cell, args) || note(r); });
  } else {
    for (std::size_t r = 0; r < t.cells->height && note(r); ++r) {
    }
  }

  std::size_t first = 0;
  std::size_t count = rows.size();
  if (sort_column) {
    const double matches = static_cast<double>(keyed.size());
    const double y1 = std::min(skip, matches);
    const double y2 = most > 0 ? std::min(skip + most - 1, matches - 1) : matches - 1;
    if (!(y2 - y1 + 1 > 0)) return Grid();
    first = static_cast<std::size_t>(y1);
    count = static_cast<std::size_t>(y2 - y1 + 1);
    // Ties broken by row number give the order a stable sort would.
    auto before = [ascending](const auto& a, const auto& b) {
      int c = compare_for_sort(*a.first, *b.first);
      if (c != 0) return ascending ? c < 0 : c > 0;
      return a.second < b.second;
    };
    if (first + count < keyed.size()) {
      std::partial_sort(keyed.begin(), keyed.begin() + static_cast<std::ptrdiff_t>(first + count), keyed.end(),
                        before);
    } else {
      std::sort(keyed.begin(), keyed.end(), before);
    }
    rows.reserve(keyed.size());
    for (const auto& k : keyed) rows.push_back(k.second);
  }

  std::vector<Value> cells;
  cells.reserve(count * selected.size());
  for (std::size_t i = first; i < first + count; ++i) {
    for (int c : selected) cells.push_back(columns[static_cast<std::size_t>(c)][rows[i]]);
  }
  return Grid(static_cast<int>(selected.size()), static_cast<int>(count), std::move(cells));
}

std::vector<double> TableStore::db_record_find_ids(std::string_view table, ConditionOp cond_script,
                                                   std::string_view cond_args, std::string_view sort, double limit,
                                                   double offset) const {
  Grid grid = db_record_find_values(table, "id", cond_script, cond_args, sort, limit, offset);
  std::vector<double> ids;
  ids.reserve(static_cast<std::size_t>(grid.height()));
  for (int r = 0; r < grid.height(); ++r) ids.push_back(value_to_number(grid.get(0, r)));
  return ids;
}

Grid TableStore::db_record_select(std::string_view table, const std::vector<double>& ids,
                                  std::string_view select) const {
  ConstTableRefs t = find_table(table);
  if (!t) return Grid();
  std::vector<int> selected;
  for (const std::string& name : string_parse(select, ",", false)) {
    auto it = t.columns->numbers.find(name);
    if (it == t.columns->numbers.end()) return Grid();
    selected.push_back(it->second);
  }
  std::vector<Value> cells;
  cells.reserve(ids.size() * selected.size());
  for (double id : ids) {
    std::int64_t row = live_row(*t.index, id);
    for (int c : selected) {
      if (row < 0) {
        cells.emplace_back(-1.0);
      } else {
        cells.push_back(t.cells->columns[static_cast<std::size_t>(c)][static_cast<std::size_t>(row)]);
      }
    }
  }
  return Grid(static_cast<int>(selected.size()), static_cast<int>(ids.size()), std::move(cells));
}

int TableStore::db_record_update(std::string_view table, double id, std::string_view columns,
                                 const std::vector<Value>& values) {
  TableRefs t = find_table(table);
  if (!t) return -1;
  std::int64_t found = live_row(*t.index, id);
  if (found < 0) return -1;
  const auto row = static_cast<std::size_t>(found);

  std::vector<int> listed;
  for (const std::string& name : string_parse(columns, ",", true)) {
    auto it = t.columns->numbers.find(name);
    if (it == t.columns->numbers.end()) return -1;
    listed.push_back(it->second);
  }
  const std::vector<bool>& is_number = t.types->is_number;
  auto& cells = t.cells->columns;
  if (values.size() == listed.size()) {
    for (std::size_t i = 0; i < listed.size(); ++i) {
      const auto c = static_cast<std::size_t>(listed[i]);
      if (c != 0) cells[c][row] = to_kind(values[i], is_number[c]);
    }
  } else {
    std::vector<std::string> fields = csv_parse_line(line_of(values), ',');
    for (std::size_t i = 0; i < listed.size(); ++i) {
      const auto c = static_cast<std::size_t>(listed[i]);
      if (c == 0) continue;
      if (i < fields.size()) {
        cells[c][row] = field_to_kind(std::move(fields[i]), is_number[c]);
      } else {
        cells[c][row] = is_number[c] ? Value(0.0) : Value(std::string());
      }
    }
  }
  return 0;
}

int TableStore::db_record_delete(std::string_view table, double id) {
  TableRefs t = find_table(table);
  if (!t) return -1;
  std::int64_t found = live_row(*t.index, id);
  if (found < 0) return -1;
  const auto row = static_cast<std::size_t>(found);
  for (auto& column : t.cells->columns) column.erase(row);
  t.cells->height -= 1;
  (*t.index)[static_cast<std::size_t>(id) - 1] = -1;
  // Rows above the deleted one kept their numbers; only the later ones moved.
  reindex_from(*t.cells, *t.index, row);
  return 0;
}

void TableStore::db_table_reindex(std::string_view table) {
  TableRefs t = find_table(table);
  if (t) reindex_from(*t.cells, *t.index, 0);
}

void TableStore::db_table_clear(std::string_view table) {
  TableRefs t = find_table(table);
  if (!t) return;
  t.index->clear();
  for (auto& column : t.cells->columns) column.clear();
  t.cells->height = 0;
}

std::size_t TableStore::db_table_size(std::string_view table) const {
  const Cells* cells = find_in(_db_tables, table);
  return cells ? cells->height : 0;
}

void TableStore::db_free() {
  last_table_.refs = TableRefs();
  _db_tables.clear();
  _db_column_names.clear();
  _db_types.clear();
  _db_indexes.clear();
}

// Condition operators.

namespace {

template <typename Compare>
bool compare_cell(const Value& cell, const std::string& arg, Compare compare) {
  if (const auto* number = std::get_if<double>(&cell)) return compare(*number, text_to_number(arg));
  return compare(std::string_view(std::get<std::string>(cell)), std::string_view(arg));
}

}  // namespace

bool db_op_equal(const Value& cell, const std::vector<std::string>& args) {
  return !args.empty() && compare_cell(cell, args[0], [](const auto& a, const auto& b) { return a == b; });
}

bool db_op_not_equal(const Value& cell, const std::vector<std::string>& args) {
  return !args.empty() && compare_cell(cell, args[0], [](const auto& a, const auto& b) { return a != b; });
}

bool db_op_gt(const Value& cell, const std::vector<std::string>& args) {
  return !args.empty() && compare_cell(cell, args[0], [](const auto& a, const auto& b) { return a > b; });
}

bool db_op_gte(const Value& cell, const std::vector<std::string>& args) {
  return !args.empty() && compare_cell(cell, args[0], [](const auto& a, const auto& b) { return a >= b; });
}

bool db_op_lt(const Value& cell, const std::vector<std::string>& args) {
  return !args.empty() && compare_cell(cell, args[0], [](const auto& a, const auto& b) { return a < b; });
}

bool db_op_between(const Value& cell, const std::vector<std::string>& args) {
  return args.size() >= 2 && compare_cell(cell, args[0], [](const auto& a, const auto& b) { return a >= b; }) &&
         compare_cell(cell, args[1], [](const auto& a, const auto& b) { return a <= b; });
}

}  // namespace tarot
