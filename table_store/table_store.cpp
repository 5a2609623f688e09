// Tables, records, lookups, queries and the condition operators.

#include "table_store/table_store.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace tarot {

namespace {

// The key is looked up as a view, without building a string. The pointer is const when the map is,
// which lets const and non-const methods share this.
template <typename Map>
auto* find_in(Map& map, std::string_view key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

// The row of the live record `id`, or -1.
template <typename IdIndex>
std::int64_t live_row(const IdIndex& index, double id) {
  // Written as a negation so that NaN is refused. An id of 0, 2.5 or one not issued yet gives -1,
  // and so does a deleted one, whose index entry is itself -1.
  if (!(id >= 1 && id <= static_cast<double>(index.size())) || id != std::floor(id)) return -1;
  return index[static_cast<std::size_t>(id) - 1];
}

// The line of a CSV-form insert or update: the first value, as text.
std::string line_of(const std::vector<Value>& values) {
  // Values after the first are ignored in this form.
  return values.empty() ? std::string() : value_to_text(values.front());
}

}  // namespace

// Columns.

Value TableStore::Column::value(Position pos) const {
  // Texts are stored as bytes of a block, so this makes a new string; code that only reads a cell
  // uses text() to avoid the copy.
  if (numbers_) return number(pos);
  return std::string(text(pos));
}

std::uint32_t TableStore::Column::store_text(std::string& bytes, std::string_view text) {
  // The offset is where the prefix will start, so it is taken before anything is appended.
  const std::size_t offset = bytes.size();
  // Offsets are 32 bits; passing them is running out of room.
  if (text.size() > UINT32_MAX - 5 - offset) throw std::length_error("texts of one block pass 4 GiB");
  char prefix[5];
  std::size_t length = 0;
  // The length goes in front, seven bits per byte, lowest first, with the top bit meaning that
  // more follow: 300 becomes AC 02. The loop has no condition at its head, so an empty text still
  // gets its one zero byte.
  for (std::size_t size = text.size();; size >>= 7) {
    prefix[length++] = static_cast<char>((size & 0x7F) | (size >= 0x80 ? 0x80 : 0));
    if (size < 0x80) break;
  }
  bytes.append(prefix, length);
  bytes.append(text);
  return static_cast<std::uint32_t>(offset);
}

void TableStore::Column::append(std::string_view text) {
  // The cell goes to the last block, so one must have been opened, and the caller must open the
  // next once this one holds kBlock cells.
  Block& b = blocks_.back();
  const std::size_t offset = b.bytes.size();
  const std::size_t count = b.text_count();
  // The first 64 texts use the string's own growth; after that there are enough to estimate from.
  if (offset + text.size() + 5 > b.bytes.capacity() && count >= 64) {
    // Room for the rest of the block at the mean size so far, so a full block wastes little.
    const std::size_t mean = offset / count + 1;
    const std::size_t wanted = offset + mean * (kBlock - count) + offset / 128 + 64;
    // The first term guarantees that this text fits, and the last makes the buffer grow by at
    // least a thirty-second, so texts longer than the mean do not cause a reallocation each time.
    b.bytes.reserve(std::max({offset + text.size() + 5, wanted, b.bytes.capacity() + b.bytes.capacity() / 32}));
  }
  b.place(count, store_text(b.bytes, text));
  if (count + 1 == kBlock) b.bytes.shrink_to_fit();  // a full block is written to rarely
}

void TableStore::Column::set(Position pos, std::string_view text) {
  Block& b = blocks_[pos >> kShift];
  const std::size_t slot = pos & kMask;
  const std::uint32_t offset = b.offset(slot);
  const std::string_view old = stored_text(b.bytes.data() + offset);
  // The size of the old entry with its prefix, measured from the entry's start to the text's end;
  // this is what becomes garbage if the text moves.
  const std::size_t old_size = static_cast<std::size_t>(old.data() + old.size() - (b.bytes.data() + offset));
  // With an equal length the prefix stays right, so the bytes are replaced where they are. memmove
  // allows the new text to overlap the old.
  if (text.size() == old.size()) {
    std::memmove(const_cast<char*>(old.data()), text.data(), text.size());
    return;
  }
  // A different length is written at the end and the slot pointed to it. The old bytes stay,
  // counted as garbage, until a repack.
  b.place(slot, store_text(b.bytes, text));
  b.garbage += old_size;
  // Rewriting the block once its dead bytes are half of it keeps updates O(1) amortised.
  if (b.garbage > 256 && b.garbage > b.bytes.size() / 2) repack(b, b.text_count(), nullptr);
}

namespace {

bool fits_32_bits(double x) {
  // The range is tested first because converting a double outside it to an integer is undefined;
  // NaN fails there as well. -0 is refused since an integer would lose its sign.
  return x >= INT32_MIN && x <= INT32_MAX && static_cast<double>(static_cast<std::int32_t>(x)) == x &&
         !(x == 0 && std::signbit(x));
}

template <typename Cell, typename IsDead>
std::size_t keep_live(std::vector<Cell>& cells, std::size_t size, IsDead is_dead) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // Live cells slide down in order. `kept` cannot pass `i`, so no cell is overwritten before it
    // has been read: with slot 1 of four dead, cells 0, 2 and 3 end up in slots 0, 1 and 2.
    if (!is_dead(i)) cells[kept++] = cells[i];
  }
  cells.resize(kept);
  return kept;
}

}  // namespace

void TableStore::Column::Block::place(std::size_t slot, std::uint32_t offset) {
  // Offsets start as 16 bits. The first one above 65535 moves the block's whole list to 32 bits,
  // so a block is all narrow or all wide.
  if (!wide && offset > UINT16_MAX) {
    far.reserve(std::max(near.capacity(), near.size() + 1));
    far.assign(near.begin(), near.end());
    // Assigning a new vector releases the memory, which clear() would keep.
    near = std::vector<std::uint16_t>();
    wide = true;
  }
  if (wide) {
    // A slot inside the list is replaced, and one beyond it is appended at the end; new slots must
    // therefore come in order.
    if (slot < far.size()) far[slot] = offset;
    else far.push_back(offset);
  } else {
    if (slot < near.size()) near[slot] = static_cast<std::uint16_t>(offset);
    else near.push_back(static_cast<std::uint16_t>(offset));
  }
}

void TableStore::Column::Block::push(double number) {
  if (!wide && fits_32_bits(number)) {
    wholes.push_back(static_cast<std::int32_t>(number));
    return;
  }
  // Only one of the two lists is in use at a time, so the sum of their sizes is the number of
  // cells and names the next slot.
  put(wholes.size() + numbers.size(), number);
}

void TableStore::Column::Block::put(std::size_t slot, double number) {
  // A block holds 32-bit integers until a number arrives that does not fit, such as 2.5 or -0.
  // Then all its cells are copied to doubles, and it stays wide even if that number is later
  // replaced.
  if (!wide) {
    if (fits_32_bits(number)) {
      if (slot < wholes.size()) wholes[slot] = static_cast<std::int32_t>(number);
      else wholes.push_back(static_cast<std::int32_t>(number));
      return;
    }
    numbers.reserve(std::max(wholes.capacity(), wholes.size() + 1));
    numbers.assign(wholes.begin(), wholes.end());
    wholes = std::vector<std::int32_t>();
    wide = true;
  }
  if (slot < numbers.size()) numbers[slot] = number;
  else numbers.push_back(number);
}

// Gives an implicit id column real cells. A row's id is its position plus one here, which holds
// only as long as no row has been removed or moved.
void TableStore::Column::store_ids(const std::vector<std::uint32_t>& sizes) {
  implicit_ = false;
  for (std::size_t b = 0; b < sizes.size(); ++b) {
    Block& block = blocks_[b];
    const std::size_t first = (b << kShift) + 1;
    // Blocks whose ids all fit 32 bits are filled directly. Beyond that, push picks the storage
    // number by number and appends, so the block must still be empty.
    if (first + sizes[b] <= INT32_MAX) {
      block.wholes.resize(sizes[b]);
      for (std::size_t i = 0; i < sizes[b]; ++i) block.wholes[i] = static_cast<std::int32_t>(first + i);
    } else {
      for (std::size_t i = 0; i < sizes[b]; ++i) block.push(static_cast<double>(first + i));
    }
  }
}

void TableStore::Column::repack(Block& b, std::size_t size, const std::uint64_t* dead) const {
  // Bit i & 63 of word i >> 6: slot 70 is bit 6 of word 1. A null bitmap means that no slot is
  // dead.
  auto is_dead = [dead](std::size_t i) { return dead && ((dead[i >> 6] >> (i & 63)) & 1); };
  std::size_t kept = 0;
  if (numbers_) {
    kept = b.wide ? keep_live(b.numbers, size, is_dead) : keep_live(b.wholes, size, is_dead);
  } else {
    std::size_t live_bytes = 0;
    for (std::size_t i = 0; i < size; ++i) {
      // Five bytes per text cover the longest prefix, so `bytes` does not reallocate while it is
      // filled; the excess is trimmed below.
      if (!is_dead(i)) live_bytes += b.text(i).size() + 5;
    }
    std::string bytes;
    bytes.reserve(live_bytes);
    std::vector<std::uint32_t> offsets;
    offsets.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
      // Texts are read from the old bytes through the old offsets, so both stay untouched until
      // this loop is done.
      if (!is_dead(i)) offsets.push_back(store_text(bytes, b.text(i)));
    }
    kept = offsets.size();
    b.near.clear();
    b.far.clear();
    // The block may be narrow again: with the garbage gone the offsets may fit 16 bits, and
    // place() widens the list if they do not.
    b.wide = false;
    for (std::uint32_t offset : offsets) b.place(b.text_count(), offset);
    bytes.shrink_to_fit();
    b.bytes = std::move(bytes);
    b.garbage = 0;
  }
  if (kept == 0) b = Block();  // an emptied block gives its memory back
}

void TableStore::Column::compact(std::size_t block, std::size_t size, const std::uint64_t* dead) {
  // The columns of a table must be compacted together, with the same size and bitmap, or their
  // slots would no longer belong to the same rows.
  repack(blocks_[block], size, dead);
}

namespace {

using Position = std::size_t;

// Calls `visit(block, slot)` for every live slot in row order while it answers true.
template <typename Cells, typename Visit>
void for_each_live(const Cells& cells, Visit visit) {
  for (std::size_t b = 0; b < cells.blocks.size(); ++b) {
    const auto& slots = cells.blocks[b];
    // Blocks without deletes get a loop of their own, with no bitmap test for each slot. In both
    // loops a false answer ends the walk over all blocks, not just this one.
    if (slots.dead == 0) {
      for (std::size_t i = 0; i < slots.size; ++i) {
        if (!visit(b, i)) return;
      }
    } else {
      for (std::size_t i = 0; i < slots.size; ++i) {
        if (!slots.is_dead(i) && !visit(b, i)) return;
      }
    }
  }
}

// Calls `visit(cell, position)` for the live cells of `column`, a double or a text view,
// in row order while it answers true.
template <typename Cell, typename Cells, typename Column, typename Visit>
void scan_cells(const Cells& cells, const Column& column, std::size_t shift, Visit visit) {
  for_each_live(cells, [&](std::size_t b, std::size_t i) {
    const auto& block = column.blocks()[b];
    if constexpr (std::is_same_v<Cell, double>) {
      // An implicit id column is not read at all: position 0 is id 1, position 1 is id 2. The
      // other branches read from the block.
      if (column.implicit()) return visit(static_cast<double>(((b << shift) | i) + 1), (b << shift) | i);
      return visit(block.number(i), (b << shift) | i);
    } else {
      // The view points into the block and is good only until the column changes.
      return visit(block.text(i), (b << shift) | i);
    }
  });
}

double key_number(double x) { return x == 0 ? 0.0 : x; }  // -0 and 0 are one key

template <typename Ids>
void add_id(Ids& ids, double id) {
  // `first` is the smallest id and `more` the others in ascending order, so a value held by one
  // record needs no vector. With first 5 and more {8}, adding 3 gives 3 and {5, 8}, while adding 6
  // gives 5 and {6, 8}. A new highest id goes at the end and moves nothing.
  if (id < ids.first) {
    ids.more.insert(ids.more.begin(), ids.first);
    ids.first = id;
  } else {
    ids.more.insert(std::upper_bound(ids.more.begin(), ids.more.end(), id), id);
  }
}

// Removes `id`; true when no id is left.
template <typename Ids>
bool remove_id(Ids& ids, double id) {
  if (ids.first == id) {
    // The last id is left in place: the caller erases the whole entry when it gets true.
    if (ids.more.empty()) return true;
    ids.first = ids.more.front();
    ids.more.erase(ids.more.begin());
    return false;
  }
  // `more` is sorted, so a binary search finds the id; one that is not there changes nothing.
  auto it = std::lower_bound(ids.more.begin(), ids.more.end(), id);
  if (it != ids.more.end() && *it == id) ids.more.erase(it);
  return false;
}

template <typename T>
int compare3(const T& a, const T& b) {
  if constexpr (std::is_same_v<T, double>) {
    bool a_nan = std::isnan(a), b_nan = std::isnan(b);
    // NaN ranks above all numbers and equal to another NaN. Plain comparison would make it
    // equivalent to everything, which breaks the ordering std::sort requires.
    if (a_nan || b_nan) return static_cast<int>(a_nan) - static_cast<int>(b_nan);
  }
  return a < b ? -1 : (b < a ? 1 : 0);
}

enum class Op { kEqual, kNotEqual, kGt, kGte, kLt, kBetween, kOther };

Op op_of(ConditionOp f) {
  // The built-in operators are recognised by address, which lets a query test raw cells in place
  // of calling through Values. An unknown function gives kOther and is called cell by cell.
  if (f == &db_op_equal) return Op::kEqual;
  if (f == &db_op_not_equal) return Op::kNotEqual;
  if (f == &db_op_gt) return Op::kGt;
  if (f == &db_op_gte) return Op::kGte;
  if (f == &db_op_lt) return Op::kLt;
  if (f == &db_op_between) return Op::kBetween;
  return Op::kOther;
}

// Runs `run(test)` with the test of `op` on cells of type T against `a` and `b`, which
// the caller has already read in the cells' kind.
template <typename T, typename Run>
void with_test(Op op, const T& a, const T& b, Run run) {
  // The switch is made once, outside the scan, so each `run` gets a test without a branch on the
  // operator. The tests hold references to `a` and `b`, so `run` must finish with them before it
  // returns. These comparisons must agree with the db_op functions at the end.
  switch (op) {
    case Op::kEqual: run([&](const T& x) { return x == a; }); break;
    case Op::kNotEqual: run([&](const T& x) { return x != a; }); break;
    case Op::kGt: run([&](const T& x) { return x > a; }); break;
    case Op::kGte: run([&](const T& x) { return x >= a; }); break;
    case Op::kLt: run([&](const T& x) { return x < a; }); break;
    case Op::kBetween: run([&](const T& x) { return x >= a && x <= b; }); break;
    // Runs nothing; db_record_find_values deals with this case before it gets here.
    case Op::kOther: break;
  }
}

}  // namespace

// Tables.

TableStore::TableRefs TableStore::find_table(std::string_view table) {
  // Repeated calls on one table skip the four map lookups. The remembered pointers lead into the
  // maps, so whatever adds or removes a table has to reset them, as register_table,
  // db_table_delete and db_free do.
  if (last_table_.refs && last_table_.name == table) return last_table_.refs;
  TableRefs refs;
  refs.cells = find_in(_db_tables, table);
  // A missing table is not remembered, so the previous one stays cached.
  if (!refs.cells) return refs;
  refs.columns = find_in(_db_column_names, table);
  refs.types = find_in(_db_types, table);
  refs.index = find_in(_db_indexes, table);
  last_table_.name.assign(table);
  last_table_.refs = refs;
  return refs;
}

TableStore::ConstTableRefs TableStore::find_table(std::string_view table) const {
  // The lookup itself changes only the remembered table; the caller gets the pointers back in
  // their const form.
  TableRefs refs = const_cast<TableStore*>(this)->find_table(table);
  return ConstTableRefs{refs.cells, refs.columns, refs.types, refs.index};
}

void TableStore::register_table(std::string_view table, Cells cells, ColumnMap columns, TypeMap types,
                                IdIndex index) {
  // Comes first, since the remembered pointers may not survive the assignments below.
  last_table_.refs = TableRefs();
  std::string name(table);
  _db_tables.insert_or_assign(name, std::move(cells));
  _db_column_names.insert_or_assign(name, std::move(columns));
  _db_types.insert_or_assign(name, std::move(types));
  // The name is moved only in this last use; the three before it need it whole.
  _db_indexes.insert_or_assign(std::move(name), std::move(index));
}

void TableStore::reindex_block(const Cells& cells, IdIndex& index, std::size_t block) const {
  const Slots& slots = cells.blocks[block];
  for (std::size_t i = 0; i < slots.size; ++i) {
    if (slots.is_dead(i)) continue;
    const double id = cells.columns[0].number((block << kShift) | i);
    // Stored ids are checked before they are used as an index, so one outside the issued range is
    // passed over.
    if (id >= 1 && id <= static_cast<double>(index.size())) {
      index.set(static_cast<std::size_t>(id) - 1, static_cast<std::int64_t>((block << kShift) | i));
    }
  }
}

void TableStore::compact_block(Cells& cells, IdIndex& index, std::size_t block) {
  Slots& slots = cells.blocks[block];
  // The columns need the old size and bitmap, so they go first. Only then are the slots
  // renumbered, and the index follows once the id column shows the new places.
  for (Column& column : cells.columns) column.compact(block, slots.size, slots.dead_bits);
  slots.size -= slots.dead;
  slots.dead = 0;
  std::fill(std::begin(slots.dead_bits), std::end(slots.dead_bits), 0);
  reindex_block(cells, index, block);
  // Blocks emptied by deletes stay in place; once they are more than half the room of the
  // table, the rows move into full blocks again.
  const std::size_t room = cells.blocks.size() * kBlock;
  // Tables of one or two blocks are left as they are. With four blocks the limit is (4 - 1) / 2 =
  // 1.5 blocks of live rows.
  if (cells.blocks.size() > 2 && cells.height < (room - kBlock) / 2) compact_all(cells, index);
}

void TableStore::compact_all(Cells& cells, IdIndex& index) {
  // The rows are copied to a second set of cells and exchanged at the end, because both the
  // copying and the index updates read from the old ones.
  Cells merged;
  for (const Column& column : cells.columns) merged.columns.emplace_back(column.numbers());
  for_each_live(cells, [&](std::size_t b, std::size_t i) {
    if (merged.blocks.empty() || merged.blocks.back().size == kBlock) {
      // The row slots and the blocks of all columns are opened together, which keeps one position
      // valid across them.
      merged.blocks.emplace_back();
      for (Column& column : merged.columns) column.open_block();
    }
    const Position from = (b << kShift) | i;
    for (std::size_t c = 0; c < cells.columns.size(); ++c) {
      const Column& column = cells.columns[c];
      if (column.numbers()) {
        merged.columns[c].append(column.number(from));
      } else {
        merged.columns[c].append(column.text(from));
      }
    }
    // Taken before the size is raised, so it is the slot just filled and not the one after it.
    const Position to = ((merged.blocks.size() - 1) << kShift) | merged.blocks.back().size;
    ++merged.blocks.back().size;
    // The ids come from the old cells. By the time a merge is possible a record has been deleted,
    // so the id column holds them explicitly.
    index.set(static_cast<std::size_t>(cells.columns[0].number(from)) - 1, static_cast<std::int64_t>(to));
    return true;
  });
  merged.height = cells.height;
  merged.keys = std::move(cells.keys);  // they hold ids, which do not move
  cells = std::move(merged);
}

void TableStore::index_add(KeyIndex& keys, const Column& column, Position pos, double id) {
  if (column.numbers()) {
    const double x = column.number(pos);
    // NaN equals nothing, itself included, so no lookup could ask for it.
    if (std::isnan(x)) return;
    // try_emplace makes an empty entry for a new key, whose `first` must then be set here; add_id
    // would compare against an id that is not there.
    auto [it, added] = keys.numbers.try_emplace(key_number(x));
    if (added) {
      it->second.first = id;
    } else {
      add_id(it->second, id);
    }
    return;
  }
  const std::string_view text = column.text(pos);
  // Searching by view first means a string is built only for a text that is new to the index.
  auto it = keys.texts.find(text);
  if (it == keys.texts.end()) {
    keys.texts.emplace(std::string(text), KeyIndex::Ids{id, {}});
  } else {
    add_id(it->second, id);
  }
}

// The key is read from the cell, so this must run before the cell is changed or its block
// compacted; afterwards the entry would be sought under the wrong value.
void TableStore::index_remove(KeyIndex& keys, const Column& column, Position pos, double id) {
  if (column.numbers()) {
    const double x = column.number(pos);
    if (std::isnan(x)) return;
    auto it = keys.numbers.find(key_number(x));
    if (it != keys.numbers.end() && remove_id(it->second, id)) keys.numbers.erase(it);
    return;
  }
  auto it = keys.texts.find(column.text(pos));
  if (it != keys.texts.end() && remove_id(it->second, id)) keys.texts.erase(it);
}

const TableStore::KeyIndex& TableStore::key_index(const Cells& cells, std::size_t column) const {
  // The indexes are made on demand, so a lookup on a const store may fill this in. Once built, a
  // column's index is kept up to date by inserts, updates and deletes.
  auto& by_column = cells.keys.by_column;
  if (by_column.size() < cells.columns.size()) by_column.resize(cells.columns.size());
  if (!by_column[column]) {
    auto keys = std::make_unique<KeyIndex>();
    const Column& cells_of = cells.columns[column];
    if (cells_of.numbers()) {
      // Room for the case in which all values differ.
      keys->numbers.reserve(cells.height);
    } else {
      keys->texts.reserve(cells.height);
    }
    const Column& ids = cells.columns[0];
    for_each_live(cells, [&](std::size_t b, std::size_t i) {
      const Position pos = (b << kShift) | i;
      index_add(*keys, cells_of, pos, ids.number(pos));
      return true;
    });
    // Stored only when complete, so an exception while it is being filled leaves no partial index
    // behind.
    by_column[column] = std::move(keys);
  }
  return *by_column[column];
}

void TableStore::db_init() { db_free(); }

void TableStore::db_table_create(std::string_view table, std::string_view columns) {
  // A table of the same name is replaced, not extended.
  db_table_delete(table);
  ColumnMap column_map;
  TypeMap types;
  auto add_column = [&](std::string_view name, std::string_view type) {
    // The number is the count of names so far, so it must be taken before the name is added. The
    // four containers stay in step because nothing else here adds to them.
    column_map.numbers.emplace(std::string(name), static_cast<int>(column_map.names.size()));
    column_map.names.emplace_back(name);
    types.names.emplace(std::string(name), std::string(type));
    types.is_number.push_back(type == "real");
  };
  // Must be first: other methods take column 0 to be the id without looking it up.
  add_column("id", "real");
  for (const std::string& entry : string_parse(columns, ",", true)) {
    std::vector<std::string> parts = string_parse(entry, "|", true);
    // A repeated name keeps its first definition, and an "id" in the list is passed over because
    // the column exists already.
    if (parts.empty() || column_map.numbers.count(parts[0]) != 0) continue;
    // Without a type the column gets an empty one and holds text. From "age|real,name" come id as
    // column 0, age as number column 1 and name as text column 2.
    add_column(parts[0], parts.size() > 1 ? std::string_view(parts[1]) : std::string_view());
  }
  Cells cells;
  for (bool number : types.is_number) cells.columns.emplace_back(number);
  // An empty table has ids and positions in step, and inserts keep them so.
  cells.columns[0].make_implicit();
  register_table(table, std::move(cells), std::move(column_map), std::move(types), IdIndex());
}

bool TableStore::db_table_exists(std::string_view table) const { return _db_tables.find(table) != _db_tables.end(); }

void TableStore::db_table_delete(std::string_view table) {
  // The remembered pointers may belong to this table, so they are dropped before its entries go.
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
  const std::size_t width = cells.columns.size();
  // The index keeps an entry for deleted records, so its size counts all ids issued and a deleted
  // id is not given out again. Clearing the table starts over at 1.
  const double id = static_cast<double>(t.index->size() + 1);
  // Rows go to the end of the last block, even if earlier blocks have room left by deletes; this
  // keeps rows in the order of their ids.
  if (cells.blocks.empty() || cells.blocks.back().size == kBlock) {
    cells.blocks.emplace_back();
    for (Column& column : cells.columns) column.open_block();
  }
  const Position pos = ((cells.blocks.size() - 1) << kShift) | cells.blocks.back().size;

  cells.columns[0].append(id);
  // One value per column besides id means separate cells; any other count is read as a CSV line in
  // the first value. For columns id, a and b, two values are two cells, while the single value
  // "x,5" is split into x and 5.
  if (values.size() == width - 1) {
    for (std::size_t n = 1; n < width; ++n) {
      Column& column = cells.columns[n];
      const Value& value = values[n - 1];
      if (column.numbers()) {
        column.append(value_to_number(value));
      } else if (const auto* text = std::get_if<std::string>(&value)) {
        column.append(std::string_view(*text));
      } else {
        column.append(std::string_view(number_to_text(std::get<double>(value))));
      }
    }
  } else {
    std::vector<std::string> fields = csv_parse_line(line_of(values), ',');
    for (std::size_t n = 1; n < width; ++n) {
      Column& column = cells.columns[n];
      const std::string_view field = n - 1 < fields.size() ? std::string_view(fields[n - 1]) : std::string_view();
      if (column.numbers()) {
        // Fields that are missing become 0 or the empty text, and surplus ones are ignored.
        column.append(n - 1 < fields.size() ? text_to_number(field) : 0.0);
      } else {
        column.append(field);
      }
    }
  }
  // The row counts only after all its cells are in place.
  ++cells.blocks.back().size;
  ++cells.height;
  t.index->push_back(static_cast<std::int64_t>(pos));
  auto& by_column = cells.keys.by_column;
  for (std::size_t c = 0; c < by_column.size(); ++c) {
    // Columns nobody has searched have no index yet and need nothing; key_index will find this row
    // when it builds one.
    if (by_column[c]) index_add(*by_column[c], cells.columns[c], pos, id);
  }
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
  const auto c = static_cast<std::size_t>(it->second);
  const double* number = std::get_if<double>(&value);
  // Also makes sure that the dereference on the next line has a number to read, as column 0 holds
  // numbers.
  if (t.cells->columns[c].numbers() != (number != nullptr)) return -1;  // a number never equals a text
  if (c == 0) return live_row(*t.index, *number) < 0 ? -1 : *number;  // ids have their own index
  const KeyIndex& keys = key_index(*t.cells, c);
  if (number) {
    if (std::isnan(*number)) return -1;
    auto found = keys.numbers.find(key_number(*number));
    // `first` is the lowest id with this value, which is the answer wanted when several records
    // share it.
    return found == keys.numbers.end() ? -1 : found->second.first;
  }
  auto found = keys.texts.find(std::string_view(std::get<std::string>(value)));
  return found == keys.texts.end() ? -1 : found->second.first;
}

bool TableStore::db_record_exists(std::string_view table, std::string_view column, const Value& value) const {
  // Ids start at 1, so any result from 0 up is a found record and -1 is none.
  return db_record_find_first(table, column, value) >= 0;
}

Value TableStore::db_record_get(std::string_view table, double id, std::string_view column) const {
  ConstTableRefs t = find_table(table);
  // -1.0 stands for a missing table, record or column alike.
  if (!t) return -1.0;
  std::int64_t row = live_row(*t.index, id);
  if (row < 0) return -1.0;
  auto it = t.columns->numbers.find(column);
  if (it == t.columns->numbers.end()) return -1.0;
  return t.cells->columns[static_cast<std::size_t>(it->second)].value(static_cast<Position>(row));
}

Grid TableStore::db_record_find_values(std::string_view table, std::string_view select, ConditionOp cond_script,
                                       std::string_view cond_args, std::string_view sort, double limit,
                                       double offset) const {
  ConstTableRefs t = find_table(table);
  if (!t) return Grid();
  const Cells& cells = *t.cells;
  const auto& numbers = t.columns->numbers;
  const auto& columns = cells.columns;

  std::vector<int> selected;
  for (const std::string& name : string_parse(select, ",", false)) {
    auto it = numbers.find(name);
    // One unknown column makes the whole result empty, before any row is looked at.
    if (it == numbers.end()) return Grid();
    selected.push_back(it->second);
  }

  std::vector<std::string> args;
  const Column* cond_column = nullptr;
  if (cond_script) {
    // The first part names the column and the rest are the operator's: "age|18|30" with
    // db_op_between tests age against 18 and 30. The name is erased below so that the operator
    // sees its own arguments from index 0.
    args = string_parse(cond_args, "|", false);
    if (args.empty()) return Grid();
    auto it = numbers.find(args.front());
    if (it == numbers.end()) return Grid();
    cond_column = &columns[static_cast<std::size_t>(it->second)];
    args.erase(args.begin());
  }

  const Column* sort_column = nullptr;
  bool ascending = false;
  if (!sort.empty()) {
    std::vector<std::string> words = string_parse(sort, " ", false);
    auto it = numbers.find(words.front());
    if (it == numbers.end()) return Grid();
    sort_column = &columns[static_cast<std::size_t>(it->second)];
    // Only the exact word ASC gives ascending order; without a second word, or with another one,
    // the order is descending.
    ascending = words.size() > 1 && words[1] == "ASC";
  }

  // Whole numbers from here on: a fractional offset skips as many matches as counting
  // it down by one per match would.
  double skip = offset > 0 ? std::ceil(offset) : 0;
  // 0 stands for no limit. A limit of 2.5 becomes 3, the first count that reaches it.
  double most = limit > 0 ? std::ceil(limit) : 0;

  std::vector<Position> rows;  // when sorting, every match
  // Takes a match and answers whether the scan should go on. Without sorting, the offset is used
  // up and the limit applied here, so a scan can stop early. With sorting all matches are needed
  // first, and the range is cut later.
  auto note = [&](Position p) {
    if (sort_column) {
      rows.push_back(p);
    } else if (skip > 0) {
      skip -= 1;
    } else {
      rows.push_back(p);
      if (most > 0 && static_cast<double>(rows.size()) >= most) return false;
    }
    return true;
  };
  if (!cond_column) {
    for_each_live(cells, [&](std::size_t b, std::size_t i) { return note((b << kShift) | i); });
  } else {
    const Op op = op_of(cond_script);
    const std::size_t used = op == Op::kBetween ? 2 : 1;
    // The test also protects args[0] and args[1] below. A function of the caller's own is exempt
    // and judges its arguments itself.
    if (op != Op::kOther && args.size() < used) {
      // The operator answers false for every cell: nothing matches.
    } else if (cond_column->numbers()) {
      auto run = [&](auto test) {
        // A cell that fails the test answers true, which means carry on; for a match, note()
        // decides.
        scan_cells<double>(cells, *cond_column, kShift, [&](double x, Position p) { return !test(x) || note(p); });
      };
      if (op == Op::kOther) {
        // One Value is refilled for all cells, and in the text branch its string keeps its buffer,
        // so cells need no allocation of their own.
        Value cell(0.0);
        run([&](double x) {
          std::get<double>(cell) = x;
          return cond_script(cell, args);
        });
      } else {
        // The arguments are converted once, before the scan, not for each cell.
        const double a = text_to_number(args[0]);
        const double b = used > 1 ? text_to_number(args[1]) : 0.0;
        with_test<double>(op, a, b, run);
      }
    } else {
      auto run = [&](auto test) {
        scan_cells<std::string_view>(cells, *cond_column, kShift,
                                     [&](std::string_view x, Position p) { return !test(x) || note(p); });
      };
      if (op == Op::kOther) {
        Value cell(std::in_place_type<std::string>);
        std::string& text = std::get<std::string>(cell);
        run([&](std::string_view x) {
          text.assign(x);
          return cond_script(cell, args);
        });
      } else {
        const std::string_view a = args[0];
        const std::string_view b = used > 1 ? std::string_view(args[1]) : std::string_view();
        with_test<std::string_view>(op, a, b, run);
      }
    }
  }

  std::size_t first = 0;
  std::size_t count = rows.size();
  if (sort_column) {
    const double matches = static_cast<double>(rows.size());
    // y1 and y2 are the first and last ranks wanted, both included. Of 10 matches with skip 3 and
    // limit 4 they are 3 and min(6, 9) = 6, so 4 rows. With skip 12 they are 10 and 9, which
    // leaves none.
    const double y1 = std::min(skip, matches);
    const double y2 = most > 0 ? std::min(skip + most - 1, matches - 1) : matches - 1;
    if (!(y2 - y1 + 1 > 0)) return Grid();
    first = static_cast<std::size_t>(y1);
    count = static_cast<std::size_t>(y2 - y1 + 1);
    auto sort_by = [&](auto key_of) {
      using Key = decltype(key_of(Position()));
      std::vector<std::pair<Key, Position>> keyed;
      keyed.reserve(rows.size());
      // Keys are fetched once, not at each comparison. Text keys are views into the column, which
      // does not change during the query.
      for (Position p : rows) keyed.emplace_back(key_of(p), p);
      // Ties broken by position give the order a stable sort would.
      auto before = [ascending](const auto& a, const auto& b) {
        int c = compare3(a.first, b.first);
        if (c != 0) return ascending ? c < 0 : c > 0;
        // Positions ascend in both directions of the sort, so equal keys keep their row order when
        // descending too.
        return a.second < b.second;
      };
      // If rows remain beyond the wanted range, only those up to its end need to be put in order.
      if (first + count < keyed.size()) {
        std::partial_sort(keyed.begin(), keyed.begin() + static_cast<std::ptrdiff_t>(first + count), keyed.end(),
                          before);
      } else {
        std::sort(keyed.begin(), keyed.end(), before);
      }
      // Just the sorted front is copied back; the entries after it are not read.
      for (std::size_t i = 0; i < first + count; ++i) rows[i] = keyed[i].second;
    };
    if (sort_column->numbers()) {
      sort_by([&](Position p) { return sort_column->number(p); });
    } else {
      sort_by([&](Position p) { return sort_column->text(p); });
    }
  }

  std::vector<Value> out;
  out.reserve(count * selected.size());
  for (std::size_t i = first; i < first + count; ++i) {
    for (int c : selected) out.push_back(columns[static_cast<std::size_t>(c)].value(rows[i]));
  }
  return Grid(static_cast<int>(selected.size()), static_cast<int>(count), std::move(out));
}

std::vector<double> TableStore::db_record_find_ids(std::string_view table, ConditionOp cond_script,
                                                   std::string_view cond_args, std::string_view sort, double limit,
                                                   double offset) const {
  // Asks for the id column alone, so conditions, order and limits work just as in a full query,
  // and a failed query gives no ids.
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
  // One row per requested id, in the order given and repeated if an id is. An id without a live
  // record fills its row with -1.0, so row n still belongs to ids[n].
  for (double id : ids) {
    std::int64_t row = live_row(*t.index, id);
    for (int c : selected) {
      if (row < 0) {
        cells.emplace_back(-1.0);
      } else {
        cells.push_back(t.cells->columns[static_cast<std::size_t>(c)].value(static_cast<Position>(row)));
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
  const auto pos = static_cast<Position>(found);

  std::vector<int> listed;
  for (const std::string& name : string_parse(columns, ",", true)) {
    auto it = t.columns->numbers.find(name);
    // All names are resolved before any cell is touched, so an unknown column leaves the record
    // unchanged.
    if (it == t.columns->numbers.end()) return -1;
    listed.push_back(it->second);
  }
  Cells& cells = *t.cells;
  auto& by_column = cells.keys.by_column;
  // Sets one cell, taking it out of its column's key index first and back in after.
  auto put = [&](std::size_t c, auto set) {
    // The list of indexes is empty until a first lookup, and a column not searched yet has a null
    // entry.
    KeyIndex* keys = c < by_column.size() ? by_column[c].get() : nullptr;
    // The order is essential: removal needs the old value still in the cell, and adding needs the
    // new one.
    if (keys) index_remove(*keys, cells.columns[c], pos, id);
    set(cells.columns[c]);
    if (keys) index_add(*keys, cells.columns[c], pos, id);
  };
  if (values.size() == listed.size()) {
    for (std::size_t i = 0; i < listed.size(); ++i) {
      const auto c = static_cast<std::size_t>(listed[i]);
      // The id cannot be changed. It still takes up its place in the list, so the values after it
      // stay matched to their columns.
      if (c == 0) continue;
      const Value& value = values[i];
      put(c, [&](Column& column) {
        if (column.numbers()) {
          column.set(pos, value_to_number(value));
        } else if (const auto* text = std::get_if<std::string>(&value)) {
          column.set(pos, std::string_view(*text));
        } else {
          column.set(pos, std::string_view(number_to_text(std::get<double>(value))));
        }
      });
    }
  } else {
    // As with an insert, a count of values that does not match makes the first one a CSV line;
    // missing fields set their cells to 0 or to the empty text.
    std::vector<std::string> fields = csv_parse_line(line_of(values), ',');
    for (std::size_t i = 0; i < listed.size(); ++i) {
      const auto c = static_cast<std::size_t>(listed[i]);
      if (c == 0) continue;
      const std::string_view field = i < fields.size() ? std::string_view(fields[i]) : std::string_view();
      put(c, [&](Column& column) {
        if (column.numbers()) {
          column.set(pos, i < fields.size() ? text_to_number(field) : 0.0);
        } else {
          column.set(pos, field);
        }
      });
    }
  }
  return 0;
}

int TableStore::db_record_delete(std::string_view table, double id) {
  TableRefs t = find_table(table);
  if (!t) return -1;
  std::int64_t found = live_row(*t.index, id);
  if (found < 0) return -1;
  Cells& cells = *t.cells;
  const auto pos = static_cast<Position>(found);
  if (cells.columns[0].implicit()) {
    // From here on ids and positions part: the id column holds them, the index lists them.
    std::vector<std::uint32_t> sizes;
    // No record has been deleted while the ids are implicit, so the slots in use are exactly the
    // rows.
    for (const Slots& slots : cells.blocks) sizes.push_back(slots.size);
    cells.columns[0].store_ids(sizes);
  }
  auto& by_column = cells.keys.by_column;
  for (std::size_t c = 0; c < by_column.size(); ++c) {
    // Has to happen while the row's cells can still be read at `pos`; compaction below may move or
    // drop them.
    if (by_column[c]) index_remove(*by_column[c], cells.columns[c], pos, id);
  }
  // A tombstone now; the block drops its dead rows once they pass half of it, so a delete
  // costs O(1) amortised and scans still read mostly live cells.
  const std::size_t block = pos >> kShift, slot = pos & kMask;
  Slots& slots = cells.blocks[block];
  // The cells stay where they are, so the positions of the other rows remain valid.
  slots.dead_bits[slot >> 6] |= std::uint64_t{1} << (slot & 63);
  ++slots.dead;
  --cells.height;
  // The entry stays in the index as -1, which is how the id remains used up.
  t.index->set(static_cast<std::size_t>(id) - 1, -1);
  // Comes last because it relies on the tombstone, the counts and the lowered height. In a block
  // of 10 rows the sixth delete triggers it, 12 being more than 10.
  if (slots.dead * 2 > slots.size) compact_block(cells, *t.index, block);
  return 0;
}

void TableStore::db_table_reindex(std::string_view table) {
  TableRefs t = find_table(table);
  if (!t) return;
  // Rewrites the entries of live rows from the id column; entries of deleted ids are not touched.
  for (std::size_t b = 0; b < t.cells->blocks.size(); ++b) reindex_block(*t.cells, *t.index, b);
}

void TableStore::db_table_clear(std::string_view table) {
  TableRefs t = find_table(table);
  if (!t) return;
  // With the index empty the next insert gets id 1 again, unlike after deleting the records one by
  // one.
  t.index->clear();
  for (auto& column : t.cells->columns) column.clear();
  t.cells->blocks.clear();
  t.cells->height = 0;
  // Ids and positions start in step again, whatever was deleted before.
  t.cells->columns[0].make_implicit();
  // The key indexes hold ids that no longer exist; they are rebuilt at the next lookup.
  t.cells->keys.by_column.clear();
}

std::size_t TableStore::db_table_size(std::string_view table) const {
  // Needs one map only, so it does not go through find_table and leaves the remembered table
  // alone.
  const Cells* cells = find_in(_db_tables, table);
  return cells ? cells->height : 0;
}

void TableStore::db_free() {
  // Must go with the maps, or a later find_table could answer with pointers to tables that are
  // gone.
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
  // The cell's kind decides how the argument is read. Against "9", a number cell 10 is greater,
  // while the text "10" is smaller because texts compare byte by byte.
  if (const auto* number = std::get_if<double>(&cell)) return compare(*number, text_to_number(arg));
  return compare(std::string_view(std::get<std::string>(cell)), std::string_view(arg));
}

}  // namespace

bool db_op_equal(const Value& cell, const std::vector<std::string>& args) {
  // Without an argument nothing matches. The same holds for db_op_not_equal, which is therefore
  // not the exact opposite of this one.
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
  // Both ends are included. Queries with this function run the kBetween test of with_test in its
  // place, so a change here has to be made there as well, as for the other operators.
  return args.size() >= 2 && compare_cell(cell, args[0], [](const auto& a, const auto& b) { return a >= b; }) &&
         compare_cell(cell, args[1], [](const auto& a, const auto& b) { return a <= b; });
}

}  // namespace tarot
