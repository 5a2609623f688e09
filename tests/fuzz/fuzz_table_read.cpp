// Reading arbitrary bytes as a table file: no crash, and a table that reads writes back
// to a file that reads as the same table.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "table_store/table_store.h"

namespace {

std::string scratch(const char* what) {
  // The process id keeps fuzzers that run side by side from overwriting each other's files.
  return "/tmp/fuzz_table_read_" + std::to_string(getpid()) + "_" + what;
}

// Joins all column names with commas and selects them with no operator, condition or order.
tarot::Grid everything(const tarot::TableStore& store, const std::string& table) {
  std::string select;
  for (const std::string& name : store.db_table_column_names(table)) select += (select.empty() ? "" : ",") + name;
  return store.db_record_find_values(table, select, nullptr, "", "", 0, 0);
}

bool same(const tarot::Grid& a, const tarot::Grid& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int r = 0; r < a.height(); ++r) {
    for (int c = 0; c < a.width(); ++c) {
      const tarot::Value& x = a.get(c, r);
      const tarot::Value& y = b.get(c, r);
      // NaN is unequal even to itself, which is how it is detected here. Two NaNs in the same cell
      // count as equal, or a table holding one would abort although it was written and read back
      // correctly.
      bool both_nan = x.index() == 0 && y.index() == 0 && std::get<double>(x) != std::get<double>(x) &&
                      std::get<double>(y) != std::get<double>(y);
      if (!(x == y) && !both_nan) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string input = scratch("in");
  static const std::string output = scratch("out");
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // The reader takes the file in pieces; read it whole in one piece and again in pieces
  // of a few bytes, cut somewhere else for every input: both give the same answer.
  tarot::TableStore cut;
  tarot::set_table_read_piece(1 + size % 13);
  const bool cut_read = cut.db_table_read(input);
  tarot::set_table_read_piece(0);
  // The general reader alone decides every file as the two readers together do.
  tarot::TableStore general;
  tarot::set_table_read_general_only(true);
  const bool general_read = general.db_table_read(input);
  tarot::set_table_read_general_only(false);
  tarot::TableStore store;
  store.db_table_create("keep", "a|string");
  if (!store.db_table_read(input)) {
    if (store.last_error().empty() || store.db_table_column_names("keep").size() != 2) std::abort();
    if (cut_read || cut.last_error() != store.last_error()) std::abort();
    if (general_read || general.last_error() != store.last_error()) std::abort();
    return 0;
  }
  if (!cut_read || !general_read) std::abort();
  std::string content(reinterpret_cast<const char*>(data), size);
  std::string name = content.substr(0, content.find('\n'));
  if (!name.empty() && name.back() == '\r') name.pop_back();
  if (!store.db_table_exists(name)) std::abort();

  tarot::Grid before = everything(store, name);
  for (const tarot::TableStore* other : {&cut, &general}) {
    if (!same(everything(*other, name), before) || other->db_table_column_names(name) != store.db_table_column_names(name)) {
      std::abort();
    }
  }
  if (store.db_table_write(name, output)) {
    tarot::TableStore back;
    if (!back.db_table_read(output)) std::abort();
    if (!same(everything(back, name), before)) std::abort();
    if (back.db_table_column_names(name) != store.db_table_column_names(name)) std::abort();
  }

  // The table that was read behaves like any other.
  std::vector<std::string> columns = store.db_table_column_names(name);
  double id = store.db_record_insert(name, {"1,x,2.5"});
  if (store.db_record_get(name, id, "id") != tarot::Value(id)) std::abort();
  if (general.db_record_insert(name, {"1,x,2.5"}) != id) std::abort();  // the same ids issued
  store.db_record_find_values(name, columns.back(), tarot::db_op_gt, columns.back() + "|1", columns.back() + " ASC",
                              3, 1);
  store.db_record_delete(name, 1);
  store.db_record_update(name, id, columns.back(), {"y"});
  if (store.db_record_find_first(name, "id", id) != id) std::abort();
  std::remove(output.c_str());
  return 0;
}
