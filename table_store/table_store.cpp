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

// Answers a pointer to the value inside the map, or null when the key is absent. The pointer
// refers to the map's own entry, so it must be dropped once that entry is erased; `find_table`
// caches such pointers.
template <typename Map>
auto* find_in(Map& map, std::string_view key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

// The row of the live record `id`, or -1.
template <typename IdIndex>
std::int64_t live_row(const IdIndex& index, double id) {
  // The range test is written as a negation so that NaN, which fails both comparisons, is turned
  // away before the cast. With three entries, id 2 reads index[1], while 0, 2.5 and 4 give -1. An
  // id in range whose record was deleted reads the -1 that `db_record_delete` stored.
  if (!(id >= 1 && id <= static_cast<double>(index.size())) || id != std::floor(id)) return -1;
  return index[static_cast<std::size_t>(id) - 1];
}

// The line of a CSV-form insert or update: the first value, as text.
std::string line_of(const std::vector<Value>& values) {
  return values.empty() ? std::string() : value_to_text(values.front());
}

}  // namespace

// Columns.

Value TableStore::Column::value(Position pos) const {
  // A text is copied into its own string, so the result does not depend on the block's bytes,
  // which later writes may move.
  if (numbers_) return number(pos);
  return std::string(text(pos));
}

// Appends a length prefix and then the text, and answers the offset of the prefix. The length goes
// out seven bits at a time, lowest first, with the top bit set on each byte but the last: 300
// becomes 0xAC 0x02. `text` must not point into `bytes`, because appending the prefix can
// reallocate it.
std::uint32_t TableStore::Column::store_text(std::string& bytes, std::string_view text) {
  const std::size_t offset = bytes.size();
  // Offsets are 32 bits; passing them is running out of room.
  if (text.size() > UINT32_MAX - 5 - offset) throw std::length_error("texts of one block pass 4 GiB");
  char prefix[5];
  std::size_t length = 0;
  for (std::size_t size = text.size();; size >>= 7) {
    prefix[length++] = static_cast<char>((size & 0x7F) | (size >= 0x80 ? 0x80 : 0));
    // Tested after the byte is written, so an empty text still gets a prefix: one zero byte.
    if (size < 0x80) break;
  }
  bytes.append(prefix, length);
  bytes.append(text);
  return static_cast<std::uint32_t>(offset);
}

void TableStore::Column::append(std::string_view text) {
  Block& b = blocks_.back();
  const std::size_t offset = b.bytes.size();
  const std::size_t count = b.text_count();
  // Until 64 texts are in, the string grows by its own rule, since a mean over fewer says little
  // about the rest. The 5 is the longest possible prefix.
  if (offset + text.size() + 5 > b.bytes.capacity() && count >= 64) {
    // Room for the rest of the block at the mean size so far, so a full block wastes little.
    const std::size_t mean = offset / count + 1;
    // With 64 texts in 640 bytes the mean is 11, so this asks for 640 bytes, 11 for each slot
    // still free, and a margin of 640 / 128 + 64 = 69.
    const std::size_t wanted = offset + mean * (kBlock - count) + offset / 128 + 64;
    // The largest of three: enough for this text, the estimate, or a thirty-second more than now.
    // The last keeps a run of low estimates from reallocating at nearly every append.
    b.bytes.reserve(std::max({offset + text.size() + 5, wanted, b.bytes.capacity() + b.bytes.capacity() / 32}));
  }
  // `count` is one past the last slot, so `place` adds an offset here instead of replacing one.
  b.place(count, store_text(b.bytes, text));
  // A full block is written to rarely: it gives back its spare room, unless that is too
  // little to be worth copying its texts for.
  if (count + 1 == kBlock && b.bytes.capacity() - b.bytes.size() > b.bytes.size() / 64) b.bytes.shrink_to_fit();
}

// Loads the last block with texts already in stored form. Each offset must point at a length
// prefix within `bytes`, and the block should hold no texts yet, since the offset array of the
// other width and the garbage count are left as they are.
void TableStore::Column::fill_texts(std::string_view bytes, const std::vector<std::uint32_t>& offsets) {
  Block& b = blocks_.back();
  b.bytes.assign(bytes.data(), bytes.size());
  // Looks only at the last offset, so the offsets must ascend: the last is then the largest and
  // decides the width for the whole block.
  b.wide = !offsets.empty() && offsets.back() > UINT16_MAX;
  if (b.wide) {
    b.far.assign(offsets.begin(), offsets.end());
  } else {
    b.near.assign(offsets.begin(), offsets.end());
  }
}

// Replaces one text. A new text of the same length overwrites the old one where it lies; any other
// length is appended at the end of the block and the old bytes become garbage until `repack` drops
// them.
void TableStore::Column::set(Position pos, std::string_view text) {
  Block& b = blocks_[pos >> kShift];
  const std::size_t slot = pos & kMask;
  const std::uint32_t offset = b.offset(slot);
  const std::string_view old = stored_text(b.bytes.data() + offset);
  // Counts the length prefix as well as the text: a 300-byte text occupies 302 bytes. It has to be
  // worked out before `store_text`, which may reallocate the bytes that `old` points into.
  const std::size_t old_size = static_cast<std::size_t>(old.data() + old.size() - (b.bytes.data() + offset));
  if (text.size() == old.size()) {
    // The length is unchanged, so the prefix and the offset stay valid. `memmove` also allows for
    // a new text that overlaps the old one.
    std::memmove(const_cast<char*>(old.data()), text.data(), text.size());
    return;
  }
  b.place(slot, store_text(b.bytes, text));
  b.garbage += old_size;
  // Rewriting the block once its dead bytes are half of it keeps updates O(1) amortised.
  if (b.garbage > 256 && b.garbage > b.bytes.size() / 2) repack(b, b.text_count(), nullptr);
}

namespace {

// Whether a number survives a round trip through a 32-bit integer. The range is tested before the
// cast, because casting an out-of-range double is undefined; NaN fails there too. -0 is refused
// since an integer would lose its sign. So 3 fits, while 3.5 and 2147483648 do not.
bool fits_32_bits(double x) {
  return x >= INT32_MIN && x <= INT32_MAX && static_cast<double>(static_cast<std::int32_t>(x)) == x &&
         !(x == 0 && std::signbit(x));
}

// Closes the gaps in place and answers how many cells remain. `kept` never passes `i`, so no cell
// is overwritten before it is read: {10, 20, 30} with slot 1 dead becomes {10, 30}.
template <typename Cell, typename IsDead>
std::size_t keep_live(std::vector<Cell>& cells, std::size_t size, IsDead is_dead) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (!is_dead(i)) cells[kept++] = cells[i];
  }
  cells.resize(kept);
  return kept;
}

}  // namespace

// Records where the text of `slot` begins; a slot equal to the current count appends. Offsets take
// 16 bits until one passes 65535, and then every offset of the block moves to the 32-bit array.
void TableStore::Column::Block::place(std::size_t slot, std::uint32_t offset) {
  if (!wide && offset > UINT16_MAX) {
    // Carries over the room already set aside, so that widening does not lead to a series of
    // reallocations while the block fills up.
    far.reserve(std::max(near.capacity(), near.size() + 1));
    far.assign(near.begin(), near.end());
    // Assigning an empty vector releases the memory, which `clear` would keep.
    near = std::vector<std::uint16_t>();
    wide = true;
  }
  if (wide) {
    if (slot < far.size()) far[slot] = offset;
    else far.push_back(offset);
  } else {
    if (slot < near.size()) near[slot] = static_cast<std::uint16_t>(offset);
    else near.push_back(static_cast<std::uint16_t>(offset));
  }
}

// Appends a number, taking the short way when the block still holds 32-bit wholes and this one
// fits.
void TableStore::Column::Block::push(double number) {
  if (!wide && fits_32_bits(number)) {
    wholes.push_back(static_cast<std::int32_t>(number));
    return;
  }
  // One of the two arrays is empty, so the sum is the count whichever is in use.
  put(wholes.size() + numbers.size(), number);
}

// Writes or appends a number. The first one that is not a 32-bit whole turns the entire block into
// doubles: wholes {1, 2} followed by 2.5 become numbers {1, 2, 2.5}. Later writes do not turn it
// back, even if every number would fit again.
void TableStore::Column::Block::put(std::size_t slot, double number) {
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

// Writes out the ids of a block that until now derived them from position, where the id is the row
// position plus one. `index` is the block's number, which gives its first id.
void TableStore::Column::store_ids(Block& block, std::size_t index, std::size_t count) {
  block.ids = false;
  const std::size_t first = (index << kShift) + 1;
  // The bound covers the block's largest id, first + count - 1, so the casts below cannot
  // overflow. Past it, `push` decides number by number and widens the block when needed.
  if (first + count <= INT32_MAX) {
    block.wholes.resize(count);
    for (std::size_t i = 0; i < count; ++i) block.wholes[i] = static_cast<std::int32_t>(first + i);
  } else {
    for (std::size_t i = 0; i < count; ++i) block.push(static_cast<double>(first + i));
  }
}

// Rebuilds a block without its dead slots and, for texts, without its garbage bytes. A null `dead`
// keeps every slot, which is how `set` reclaims garbage alone. Live slots keep their order but may
// move down, so a caller that passes dead bits must then update the id index.
void TableStore::Column::repack(Block& b, std::size_t size, const std::uint64_t* dead) const {
  auto is_dead = [dead](std::size_t i) { return dead && ((dead[i >> 6] >> (i & 63)) & 1); };
  std::size_t kept = 0;
  if (numbers_) {
    kept = b.wide ? keep_live(b.numbers, size, is_dead) : keep_live(b.wholes, size, is_dead);
  } else {
    std::size_t live_bytes = 0;
    for (std::size_t i = 0; i < size; ++i) {
      // Five bytes per text cover the longest prefix, so the new string is filled without
      // reallocating.
      if (!is_dead(i)) live_bytes += b.text(i).size() + 5;
    }
    std::string bytes;
    bytes.reserve(live_bytes);
    // Offsets are gathered apart from the block because `b.text` still needs the old offsets and
    // bytes until the last text is copied.
    std::vector<std::uint32_t> offsets;
    offsets.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
      if (!is_dead(i)) offsets.push_back(store_text(bytes, b.text(i)));
    }
    kept = offsets.size();
    b.near.clear();
    b.far.clear();
    b.wide = false;
    // Starting again from 16-bit offsets lets a block that had gone wide become narrow when its
    // remaining texts allow it.
    for (std::uint32_t offset : offsets) b.place(b.text_count(), offset);
    bytes.shrink_to_fit();
    b.bytes = std::move(bytes);
    b.garbage = 0;
  }
  if (kept == 0) b = Block();  // an emptied block gives its memory back
}

// Implicit ids have to be written out before rows are dropped, since afterwards position no longer
// tells the id: with ids 1, 2, 3 and the second dead, slot 1 holds id 3 rather than 2.
void TableStore::Column::compact(std::size_t block, std::size_t size, const std::uint64_t* dead) {
  if (blocks_[block].ids) store_ids(blocks_[block], block, size);
  repack(blocks_[block], size, dead);
}

namespace {

using Position = std::size_t;

// Calls `visit(block, slot)` for every live slot in row order while it answers true.
template <typename Cells, typename Visit>
void for_each_live(const Cells& cells, Visit visit) {
  // Blocks are taken in order and slots in order within them, which is row order. A block without
  // dead rows skips the bit test for each slot. An answer of false from `visit` ends the whole
  // walk, not just the current block.
  for (std::size_t b = 0; b < cells.blocks.size(); ++b) {
    const auto& slots = cells.blocks[b];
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
  // `Cell` must match the column's kind: double for numbers, a text view otherwise. The views
  // point into the block, so a visitor that keeps one relies on the table staying unchanged.
  for_each_live(cells, [&](std::size_t b, std::size_t i) {
    const auto& block = column.blocks()[b];
    if constexpr (std::is_same_v<Cell, double>) {
      // In a block of implicit ids no cells are stored, so the id is computed as position plus
      // one.
      if (block.ids) return visit(static_cast<double>(((b << shift) | i) + 1), (b << shift) | i);
      return visit(block.number(i), (b << shift) | i);
    } else {
      return visit(block.text(i), (b << shift) | i);
    }
  });
}

double key_number(double x) { return x == 0 ? 0.0 : x; }  // -0 and 0 are one key

// A key of a key index: a number (never NaN, -0 read as 0) or a text, and its hash.
struct Key {
  bool number = false;
  double x = 0;
  // A view only: the text belongs to the column or the caller and must stay in place while the key
  // is in use.
  std::string_view text;
  std::uint32_t hash = 0;
};

// Folds the upper half of a 64-bit hash into the lower one. The widening before the shift keeps it
// defined where size_t has 32 bits; there the shift just gives 0.
std::uint32_t hash_text(std::string_view text) {
  const std::size_t h = std::hash<std::string_view>()(text);
  return static_cast<std::uint32_t>(h ^ (static_cast<std::uint64_t>(h) >> 32));
}

// Mixes the bits of the double so that the low 32 depend on the high ones. Small whole numbers
// differ only in their upper bits, so the low half taken directly would put them all on one hash.
// -0 and 0 have different bits and must be made one, as `number_key` does, before coming here.
std::uint32_t hash_number(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  bits ^= bits >> 33;
  bits *= 0xff51afd7ed558ccdULL;
  bits ^= bits >> 33;
  bits *= 0xc4ceb9fe1a85ec53ULL;
  bits ^= bits >> 33;
  return static_cast<std::uint32_t>(bits);
}

// Makes -0 into 0 before hashing, so that equal numbers have equal hashes. The caller must already
// have ruled out NaN.
Key number_key(double x) {
  Key key;
  key.number = true;
  key.x = key_number(x);
  key.hash = hash_number(key.x);
  return key;
}

Key text_key(std::string_view text) {
  Key key;
  key.text = text;
  key.hash = hash_text(text);
  return key;
}

// The key of a cell; false for a NaN, which no key index holds.
template <typename Column>
bool key_of(const Column& column, Position pos, Key& key) {
  // A false answer leaves `key` as it was, so callers must check the result before using it.
  if (!column.numbers()) {
    key = text_key(column.text(pos));
    return true;
  }
  const double x = column.number(pos);
  if (std::isnan(x)) return false;
  key = number_key(x);
  return true;
}

// The slot where a hash's probing starts: the hash scaled to the table, so slots follow
// the order of hashes.
std::size_t home(std::uint32_t hash, std::size_t capacity) {
  // Scales a 32-bit hash to 0 up to capacity - 1 without a division: hash 0x80000000 in 16 slots
  // starts at 8. A larger hash never starts earlier, which `key_index` uses to fill its table from
  // front to back.
  return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * capacity) >> 32);
}

// A key index with the column and id index that its slots' keys are read through.
template <typename KeyIndex, typename Column, typename IdIndex>
struct KeyTable {
  KeyIndex& k;
  const Column& column;
  const IdIndex& ids;

  // The slot stores no key, only a hash and ids, so the key is read from the cell of the slot's
  // first id. That id must therefore still be live and its cell unchanged, which is why updates
  // and deletes take records out of the indexes before touching the cells. Comparing hashes first
  // avoids most cell reads.
  bool holds(const typename KeyIndex::Slot& slot, const Key& key) const {
    if (slot.hash != key.hash) return false;
    const auto pos = static_cast<Position>(ids[slot.first - 1]);
    return key.number ? key_number(column.number(pos)) == key.x : column.text(pos) == key.text;
  }
  // The slot that holds `key`, or the empty slot where it would go.
  std::size_t probe(const Key& key) const {
    // Linear probing that wraps round at the end. It stops because the table has at least one
    // empty slot: `add` keeps a quarter free, and the first build sizes the table above its number
    // of entries. The table must not have zero slots.
    const std::size_t capacity = k.slots.size();
    std::size_t s = home(key.hash, capacity);
    while (k.slots[s].first != 0 && !holds(k.slots[s], key)) {
      if (++s == capacity) s = 0;
    }
    return s;
  }
  const typename KeyIndex::Slot* find(const Key& key) const {
    if (k.slots.empty()) return nullptr;
    const auto& slot = k.slots[probe(key)];
    return slot.first == 0 ? nullptr : &slot;
  }
  // Places a slot of a key the table does not hold, by its hash alone.
  static void place(std::vector<typename KeyIndex::Slot>& slots, const typename KeyIndex::Slot& slot) {
    std::size_t s = home(slot.hash, slots.size());
    while (slots[s].first != 0) {
      if (++s == slots.size()) s = 0;
    }
    slots[s] = slot;
  }
  // Moves each slot to a table of the new size using its stored hash, so no cell is read. The keys
  // are known to differ and need no comparing, and the id lists stay put because slots refer to
  // them by number.
  void grow(std::size_t capacity) {
    std::vector<typename KeyIndex::Slot> old(capacity);
    old.swap(k.slots);
    for (const auto& slot : old) {
      if (slot.first != 0) place(k.slots, slot);
    }
  }
  // The further ids of a slot, with a list made on first need. `more` is the list's number plus
  // one, so that 0 can mean no list, while `free_lists` holds plain numbers. Making a list can
  // move the others, so references to them must not be held across this call.
  std::vector<std::uint32_t>& list_of(typename KeyIndex::Slot& slot) {
    if (slot.more == 0) {
      if (k.free_lists.empty()) {
        k.lists.emplace_back();
        slot.more = static_cast<std::uint32_t>(k.lists.size());
      } else {
        slot.more = k.free_lists.back() + 1;
        k.free_lists.pop_back();
      }
    }
    return k.lists[slot.more - 1];
  }
  // The list's entry stays in `lists`, emptied of its memory, because erasing it would shift the
  // numbers other slots hold. Its number is kept for `list_of` to hand out again.
  void drop_list(typename KeyIndex::Slot& slot) {
    k.lists[slot.more - 1] = std::vector<std::uint32_t>();
    k.free_lists.push_back(slot.more - 1);
    slot.more = 0;
  }
  // Adds `id` to the ids of its slot, which keep ascending.
  void add_id(typename KeyIndex::Slot& slot, std::uint32_t id) {
    // The smallest id always sits in `first` and the rest in the list. With first 5 and list {7},
    // adding 3 gives first 3 and list {5, 7}. The id must not be there already, as no duplicate
    // check is made.
    std::vector<std::uint32_t>& more = list_of(slot);
    if (id < slot.first) {
      more.insert(more.begin(), slot.first);
      slot.first = id;
    } else {
      more.insert(std::upper_bound(more.begin(), more.end(), id), id);
    }
  }
  void add(const Key& key, std::uint32_t id) {
    // Grows before probing, since growing moves the slots. The table stays at most three quarters
    // full: with 16 slots, 12 keys fit (48 > 48 fails) and a thirteenth doubles it. An empty table
    // starts at 16.
    if ((k.count + 1) * 4 > k.slots.size() * 3) grow(std::max<std::size_t>(16, k.slots.size() * 2));
    const std::size_t s = probe(key);
    auto& slot = k.slots[s];
    if (slot.first != 0) {
      add_id(slot, id);
      return;
    }
    // A new key with no list yet. `count` counts keys, not ids, so further ids of a known key
    // leave it alone.
    slot = {key.hash, id, 0};
    ++k.count;
  }
  // Takes one id from its key and does nothing if either is missing. It must run while the
  // record's cell still holds the key and the id index still points at it, since probing compares
  // through them.
  void remove(const Key& key, std::uint32_t id) {
    if (k.slots.empty()) return;
    std::size_t s = probe(key);
    auto& slot = k.slots[s];
    if (slot.first == 0) return;
    if (slot.more != 0) {
      std::vector<std::uint32_t>& more = k.lists[slot.more - 1];
      if (slot.first == id) {
        // The next smallest id takes over as first. The list cannot be empty here, because it is
        // dropped as soon as its last id leaves.
        slot.first = more.front();
        more.erase(more.begin());
      } else {
        auto it = std::lower_bound(more.begin(), more.end(), id);
        if (it != more.end() && *it == id) more.erase(it);
      }
      if (more.empty()) drop_list(slot);
      return;
    }
    if (slot.first != id) return;
    // The last id of the key: the slot empties, and the slots after it that probing
    // reached through it move back (deletion by backward shift).
    const std::size_t capacity = k.slots.size();
    // `i` is the hole and `j` walks the slots after it up to the next empty one. Simply emptying
    // the slot would cut the probe path of keys stored beyond it, and they would no longer be
    // found.
    std::size_t i = s, j = s;
    while (true) {
      if (++j == capacity) j = 0;
      if (k.slots[j].first == 0) break;
      const std::size_t h = home(k.slots[j].hash, capacity);
      // A slot may stay if its home lies after the hole and no later than itself, going round the
      // end. With the hole at 2 and the slot at 3, home 3 stays but home 2 moves. With the hole at
      // 7 and the slot at 1, home 0 stays but home 7 moves.
      const bool stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
      if (stays) continue;
      k.slots[i] = k.slots[j];
      i = j;
    }
    // Whatever moved, the last hole is the one slot to clear.
    k.slots[i] = typename KeyIndex::Slot();
    --k.count;
  }
};

template <typename KeyIndex, typename Column, typename IdIndex>
KeyTable<KeyIndex, Column, IdIndex> key_table(KeyIndex& k, const Column& column, const IdIndex& ids) {
  return {k, column, ids};
}

template <typename T>
int compare3(const T& a, const T& b) {
  // NaN counts as greater than every number and equal to another NaN. Without this rule the
  // comparison would give no consistent order, which the sorts and binary searches require.
  if constexpr (std::is_same_v<T, double>) {
    bool a_nan = std::isnan(a), b_nan = std::isnan(b);
    if (a_nan || b_nan) return static_cast<int>(a_nan) - static_cast<int>(b_nan);
  }
  return a < b ? -1 : (b < a ? 1 : 0);
}

enum class Op { kEqual, kNotEqual, kGt, kGte, kLt, kBetween, kOther };

// Knows the built-in operators by their address, so the scan can compare cells directly instead of
// calling through a pointer. Any other function is kOther, even if it would test the same thing.
Op op_of(ConditionOp f) {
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
  // Each operator passes `run` a lambda of its own type, so the scan loop is compiled separately
  // for each, with the comparison inside. The lambdas refer to `a` and `b` and must not outlive
  // this call. For kOther nothing runs, so callers deal with it beforehand.
  switch (op) {
    case Op::kEqual: run([&](const T& x) { return x == a; }); break;
    case Op::kNotEqual: run([&](const T& x) { return x != a; }); break;
    case Op::kGt: run([&](const T& x) { return x > a; }); break;
    case Op::kGte: run([&](const T& x) { return x >= a; }); break;
    case Op::kLt: run([&](const T& x) { return x < a; }); break;
    case Op::kBetween: run([&](const T& x) { return x >= a && x <= b; }); break;
    case Op::kOther: break;
  }
}

}  // namespace

// Tables.

TableStore::TableRefs TableStore::find_table(std::string_view table) {
  // Repeated calls on one table skip the four map lookups. The cached pointers go into the
  // registries, so whatever replaces or erases an entry has to reset `last_table_.refs`, as
  // `register_table`, `db_table_delete` and `db_free` do.
  if (last_table_.refs && last_table_.name == table) return last_table_.refs;
  TableRefs refs;
  refs.cells = find_in(_db_tables, table);
  // An absent table is not cached, so it is looked up afresh each time.
  if (!refs.cells) return refs;
  refs.columns = find_in(_db_column_names, table);
  refs.types = find_in(_db_types, table);
  refs.index = find_in(_db_indexes, table);
  last_table_.name.assign(table);
  last_table_.refs = refs;
  return refs;
}

TableStore::ConstTableRefs TableStore::find_table(std::string_view table) const {
  // Shares the cache with the other overload. Const queries thus still write to the store, here
  // and when they build indexes, and need a lock if threads share it.
  TableRefs refs = const_cast<TableStore*>(this)->find_table(table);
  return ConstTableRefs{refs.cells, refs.columns, refs.types, refs.index};
}

void TableStore::register_table(std::string_view table, Cells cells, ColumnMap columns, TypeMap types,
                                IdIndex index) {
  // Dropped first, because the assignments below may replace the values the cache points at.
  last_table_.refs = TableRefs();
  std::string name(table);
  _db_tables.insert_or_assign(name, std::move(cells));
  _db_column_names.insert_or_assign(name, std::move(columns));
  _db_types.insert_or_assign(name, std::move(types));
  // The name is moved only in this last call, since the three before still need it.
  _db_indexes.insert_or_assign(std::move(name), std::move(index));
}

// Points the id index at the current positions of a block's live rows. Dead rows are skipped, so
// the -1 of a deleted id stays, and an id beyond the index is ignored rather than making it grow.
void TableStore::reindex_block(const Cells& cells, IdIndex& index, std::size_t block) const {
  const Slots& slots = cells.blocks[block];
  for (std::size_t i = 0; i < slots.size; ++i) {
    if (slots.is_dead(i)) continue;
    const double id = cells.columns[0].number((block << kShift) | i);
    if (id >= 1 && id <= static_cast<double>(index.size())) {
      index.set(static_cast<std::size_t>(id) - 1, static_cast<std::int64_t>((block << kShift) | i));
    }
  }
}

void TableStore::compact_block(Cells& cells, IdIndex& index, std::size_t block) {
  Slots& slots = cells.blocks[block];
  // Every column has to drop the same slots, so the size and dead bits are passed on unchanged and
  // reset only after the last column.
  for (Column& column : cells.columns) column.compact(block, slots.size, slots.dead_bits);
  slots.size -= slots.dead;
  slots.dead = 0;
  std::fill(std::begin(slots.dead_bits), std::end(slots.dead_bits), 0);
  // Reads the ids at their new slots, so it must follow the compaction. The key and ordered
  // indexes need no change, as they hold ids and not positions.
  reindex_block(cells, index, block);
  // Blocks emptied by deletes stay in place; once they are more than half the room of the
  // table, the rows move into full blocks again.
  const std::size_t room = cells.blocks.size() * kBlock;
  // One block is left out of the room, as the last may be only partly filled. With four blocks the
  // rows move once fewer than one and a half blocks of them are live.
  if (cells.blocks.size() > 2 && cells.height < (room - kBlock) / 2) compact_all(cells, index);
}

// Copies the live rows in row order into new, full blocks and then replaces the old cells. Order
// matters: queries without a sort answer in row order, and the key index takes ascending ids to
// mean the same.
void TableStore::compact_all(Cells& cells, IdIndex& index) {
  Cells merged;
  // The id column is not made implicit here, because after deletes an id need not be its position
  // plus one; the ids are stored as cells.
  for (const Column& column : cells.columns) merged.columns.emplace_back(column.numbers());
  for_each_live(cells, [&](std::size_t b, std::size_t i) {
    if (merged.blocks.empty() || merged.blocks.back().size == kBlock) {
      merged.blocks.emplace_back();
      // A block is opened in every column together with its slots, so that one block number means
      // the same rows throughout.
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
    // Taken before the size goes up, so it names the slot just filled.
    const Position to = ((merged.blocks.size() - 1) << kShift) | merged.blocks.back().size;
    ++merged.blocks.back().size;
    // The id index can change during the walk because the walk reads rows by position and never
    // through the index.
    index.set(static_cast<std::size_t>(cells.columns[0].number(from)) - 1, static_cast<std::int64_t>(to));
    return true;
  });
  merged.height = cells.height;
  merged.keys = std::move(cells.keys);  // they hold ids, which do not move
  cells = std::move(merged);
}

// The new cell must already be written and the id index must already point at it, since placing a
// key may read cells through that index. A NaN cell is left out, as it equals nothing.
void TableStore::index_add(KeyIndex& keys, const Column& column, const IdIndex& index, Position pos, double id) {
  Key key;
  if (key_of(column, pos, key)) key_table(keys, column, index).add(key, static_cast<std::uint32_t>(id));
}

// Must come before the cell is changed or the id marked dead, because the key to remove is read
// from the cell itself.
void TableStore::index_remove(KeyIndex& keys, const Column& column, const IdIndex& index, Position pos, double id) {
  Key key;
  if (key_of(column, pos, key)) key_table(keys, column, index).remove(key, static_cast<std::uint32_t>(id));
}

// The key index of one column, built on first use and kept. From then on inserts, updates and
// deletes maintain it; `db_table_clear` drops it, and the next lookup builds it again.
const TableStore::KeyIndex& TableStore::key_index(const Cells& cells, const IdIndex& index, std::size_t column) const {
  auto& by_column = cells.keys.by_column;
  if (by_column.size() < cells.columns.size()) by_column.resize(cells.columns.size());
  if (by_column[column]) return *by_column[column];
  auto keys = std::make_unique<KeyIndex>();
  const Column& cells_of = cells.columns[column];
  const Column& ids = cells.columns[0];
  // Built in the order of the slots rather than of the rows: every record's hash and id,
  // sorted by hash (a stable radix sort, so each hash's ids keep row order), fill the
  // table front to back, and a key's own cell is read only where two records share a
  // hash. So the build reads and writes memory in order at any size.
  std::vector<std::uint64_t> entries;
  entries.reserve(cells.height);
  for_each_live(cells, [&](std::size_t b, std::size_t i) {
    const Position pos = (b << kShift) | i;
    Key key;
    if (key_of(cells_of, pos, key)) {
      // The hash takes the upper 32 bits and the id the lower 32, so one word carries both through
      // the sort.
      entries.push_back(static_cast<std::uint64_t>(key.hash) << 32 | static_cast<std::uint32_t>(ids.number(pos)));
    }
    return true;
  });
  {
    std::vector<std::uint64_t> sorted(entries.size());
    // Two passes, one for each 16-bit half of the hash, the lower half first; since each pass is
    // stable, the result is ordered by the whole hash. The swap after each pass leaves the outcome
    // in `entries`.
    for (unsigned shift : {32u, 48u}) {
      std::vector<std::size_t> starts(1 << 16, 0);
      for (std::uint64_t e : entries) ++starts[(e >> shift) & 0xFFFF];
      std::size_t sum = 0;
      // Turns counts into starting places: `exchange` stores the running sum and hands back the
      // old count to add. Counts 2, 0, 3 become 0, 2, 2.
      for (std::size_t& start : starts) sum += std::exchange(start, sum);
      for (std::uint64_t e : entries) sorted[starts[(e >> shift) & 0xFFFF]++] = e;
      entries.swap(sorted);
    }
  }
  // Room for every entry to be a key of its own while staying within three quarters full: 30
  // entries get 42 slots.
  keys->slots.resize(std::max<std::size_t>(16, entries.size() * 4 / 3 + 2));
  auto table = key_table(*keys, cells_of, index);
  std::vector<std::size_t> run_slots;  // the slots of the keys of one hash
  for (std::size_t i = 0; i < entries.size();) {
    const auto hash = static_cast<std::uint32_t>(entries[i] >> 32);
    std::size_t j = i + 1;
    while (j < entries.size() && static_cast<std::uint32_t>(entries[j] >> 32) == hash) ++j;
    run_slots.clear();
    for (std::size_t e = i; e < j; ++e) {
      const auto id = static_cast<std::uint32_t>(entries[e]);
      bool added = false;
      // A hash that occurs once must be a new key, so its cell need not be read.
      if (j - i > 1) {
        Key key;
        // The answer can be ignored: an entry exists only for a cell that gave a key in the first
        // place.
        key_of(cells_of, static_cast<Position>(index[id - 1]), key);
        for (std::size_t s : run_slots) {
          if (table.holds(keys->slots[s], key)) {
            table.add_id(keys->slots[s], id);
            added = true;
            break;
          }
        }
      }
      if (!added) {
        // The key is known to be new, so the first empty slot from its home is the right one, with
        // nothing to compare.
        std::size_t s = home(hash, keys->slots.size());
        while (keys->slots[s].first != 0) {
          if (++s == keys->slots.size()) s = 0;
        }
        keys->slots[s] = {hash, id, 0};
        ++keys->count;
        run_slots.push_back(s);
      }
    }
    i = j;
  }
  // The index is held by pointer, so the reference handed out stays good when the list of columns
  // is resized.
  by_column[column] = std::move(keys);
  return *by_column[column];
}

// Ordered indexes.

namespace {

// A value a query compares cells with, read in the kind of the column's cells.
struct Probe {
  double number = 0;
  // Points into the query's argument strings and so must not outlive them.
  std::string_view text;
};

// Where an entry of an ordered index stands: its chunk and its slot in it. The end is
// one chunk past the last, slot 0.
struct Cursor {
  std::size_t chunk = 0, slot = 0;
  bool operator==(const Cursor& other) const { return chunk == other.chunk && slot == other.slot; }
  bool operator!=(const Cursor& other) const { return !(*this == other); }
};

}  // namespace

namespace {

// Comparing the entries of one ordered index through the cells they stand for.
template <typename Cells, typename IdIndex, typename Ordered>
struct Order {
  const Cells& cells;
  const IdIndex& index;
  const Ordered& o;

  // Entries are ids, turned into positions at each comparison, so the index stays right when
  // compaction moves rows. The id must be live.
  Position pos(std::uint32_t id) const { return static_cast<Position>(index[id - 1]); }
  int cell(int column, Position a, Position b) const {
    const auto& c = cells.columns[static_cast<std::size_t>(column)];
    return c.numbers() ? compare3(c.number(a), c.number(b)) : compare3(c.text(a), c.text(b));
  }
  // Negative when the entry's cell sorts before the probe, 0 when they are equal, positive when it
  // sorts after.
  int probe(int column, std::uint32_t id, const Probe& p) const {
    const auto& c = cells.columns[static_cast<std::size_t>(column)];
    return c.numbers() ? compare3(c.number(pos(id)), p.number) : compare3(c.text(pos(id)), p.text);
  }
  bool is_nan(std::uint32_t id) const {
    const auto& c = cells.columns[static_cast<std::size_t>(o.column)];
    return c.numbers() && std::isnan(c.number(pos(id)));
  }
  // The order of the index: group cell, cell, id.
  int entries(std::uint32_t a, std::uint32_t b) const {
    // The id settles ties, so no two entries are equal and a search can find one exact record
    // among many with the same cell.
    const Position pa = pos(a), pb = pos(b);
    if (o.group >= 0) {
      if (int c = cell(o.group, pa, pb)) return c;
    }
    if (int c = cell(o.column, pa, pb)) return c;
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  bool same_key(std::uint32_t a, std::uint32_t b) const { return cell(o.column, pos(a), pos(b)) == 0; }

  // The first entry for which `before` answers false; `before` must answer true for a
  // front run of the entries and false for the rest.
  template <typename Before>
  Cursor first_not(Before before) const {
    // First finds the chunk by its last entry, then the slot within it. For chunks {1, 3} and {5,
    // 7} and the question e < 4, chunk 0 ends in 3 and is passed over, and the answer is chunk 1,
    // slot 0. Reading `back` needs every chunk to be non-empty, which `ordered_remove` sees to.
    const auto& chunks = o.chunks;
    auto it = std::partition_point(chunks.begin(), chunks.end(), [&](const auto& ch) { return before(ch.back()); });
    if (it == chunks.end()) return end();
    auto slot = std::partition_point(it->begin(), it->end(), before);
    return {static_cast<std::size_t>(it - chunks.begin()), static_cast<std::size_t>(slot - it->begin())};
  }
  Cursor begin() const { return {0, 0}; }
  Cursor end() const { return {o.chunks.size(), 0}; }
  // Stepping off the last chunk gives chunk count and slot 0, the same as `end`, so loops can
  // compare with that.
  Cursor next(Cursor c) const {
    if (++c.slot == o.chunks[c.chunk].size()) c = {c.chunk + 1, 0};
    return c;
  }
  // Must not be called on the first entry, as there is no chunk before it. From `end` it gives the
  // last entry.
  Cursor prev(Cursor c) const {
    if (c.slot == 0) return {c.chunk - 1, o.chunks[c.chunk - 1].size() - 1};
    return {c.chunk, c.slot - 1};
  }
  std::uint32_t at(Cursor c) const { return o.chunks[c.chunk][c.slot]; }
  // The number of entries before the cursor. It adds up the sizes of the earlier chunks, so it
  // costs a step for each chunk and not for each entry.
  std::size_t rank(Cursor c) const {
    std::size_t r = c.slot;
    for (std::size_t k = 0; k < c.chunk; ++k) r += o.chunks[k].size();
    return r;
  }
};

template <typename Cells, typename IdIndex, typename Ordered>
Order<Cells, IdIndex, Ordered> order_of(const Cells& cells, const IdIndex& index, const Ordered& o) {
  return {cells, index, o};
}

}  // namespace

const TableStore::OrderedIndex& TableStore::ordered_index(const Cells& cells, const IdIndex& index, int group,
                                                          int column) const {
  auto& list = cells.keys.ordered;
  // One index is kept for each pair of group and sorted column; a group of -1 means none. The list
  // is short enough to search in turn.
  for (const auto& o : list) {
    if (o->group == group && o->column == column) return *o;
  }
  auto o = std::make_unique<OrderedIndex>();
  o->group = group;
  o->column = column;
  // The keys are copied out first and sorted together, so the sort reads memory in order
  // rather than a cell of some far row at every comparison.
  struct Entry {
    // Views into the columns' bytes, good for the length of the build because nothing writes to
    // the table meanwhile.
    std::string_view group_text, text;
    double group_number, number;
    std::uint32_t id;
  };
  std::vector<Entry> entries;
  entries.reserve(cells.height);
  const Column& keys = cells.columns[static_cast<std::size_t>(column)];
  const Column* groups = group >= 0 ? &cells.columns[static_cast<std::size_t>(group)] : nullptr;
  const Column& ids = cells.columns[0];
  for_each_live(cells, [&](std::size_t b, std::size_t i) {
    const Position pos = (b << kShift) | i;
    Entry e{};
    e.id = static_cast<std::uint32_t>(ids.number(pos));
    if (keys.numbers()) e.number = keys.number(pos);
    else e.text = keys.text(pos);
    if (groups && groups->numbers()) e.group_number = groups->number(pos);
    else if (groups) e.group_text = groups->text(pos);
    entries.push_back(e);
    return true;
  });
  const bool group_numbers = groups && groups->numbers();
  const bool numbers = keys.numbers();
  // Must agree exactly with `Order::entries`: group cell, cell, id. The later searches, inserts
  // and removals assume the entries stand in that order.
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (groups) {
      const int g = group_numbers ? compare3(a.group_number, b.group_number) : compare3(a.group_text, b.group_text);
      if (g != 0) return g < 0;
    }
    const int c = numbers ? compare3(a.number, b.number) : compare3(a.text, b.text);
    if (c != 0) return c < 0;
    return a.id < b.id;
  });
  // Cuts the sorted ids into chunks of kChunk, the last one possibly shorter, so that a later
  // insert shifts part of one chunk and not the whole index.
  for (std::size_t k = 0; k < entries.size(); k += OrderedIndex::kChunk) {
    auto& chunk = o->chunks.emplace_back();
    const std::size_t end = std::min(entries.size(), k + OrderedIndex::kChunk);
    chunk.reserve(end - k);
    for (std::size_t e = k; e < end; ++e) chunk.push_back(entries[e].id);
  }
  o->size = entries.size();
  (void)index;
  list.push_back(std::move(o));
  return *list.back();
}

// Puts an id in its sorted place. Its cells must be written and the id index must point at them
// first, because the comparisons read both.
void TableStore::ordered_add(OrderedIndex& o, const Cells& cells, const IdIndex& index, std::uint32_t id) {
  auto order = order_of(cells, index, o);
  ++o.size;
  if (o.chunks.empty()) {
    o.chunks.emplace_back(1, id);
    return;
  }
  auto before = [&](std::uint32_t e) { return order.entries(e, id) < 0; };
  // A new last entry (the usual insert into an index of ids or of growing keys) goes
  // straight to the end.
  std::size_t c = o.chunks.size() - 1;
  // Assumes the place after the last entry, and searches only if that last entry does not sort
  // before the new id. In that case the search is sure to find a place before the end.
  std::size_t slot = o.chunks[c].size();
  if (!before(o.chunks[c].back())) {
    const Cursor at = order.first_not(before);
    c = at.chunk;
    slot = at.slot;
  }
  auto& chunk = o.chunks[c];
  chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(slot), id);
  // A chunk that reaches twice kChunk is split into two of kChunk, which bounds the cost of the
  // insert above.
  if (chunk.size() >= 2 * OrderedIndex::kChunk) {
    std::vector<std::uint32_t> upper(chunk.begin() + OrderedIndex::kChunk, chunk.end());
    chunk.resize(OrderedIndex::kChunk);
    o.chunks.insert(o.chunks.begin() + static_cast<std::ptrdiff_t>(c) + 1, std::move(upper));
  }
}

// Finds the entry by its present cells, so it must run before they change or the id goes dead.
void TableStore::ordered_remove(OrderedIndex& o, const Cells& cells, const IdIndex& index, std::uint32_t id) {
  auto order = order_of(cells, index, o);
  const Cursor at = order.first_not([&](std::uint32_t e) { return order.entries(e, id) < 0; });
  // The search gives the place where the id would stand; another id there, or the end, means it is
  // not in the index.
  if (at == order.end() || order.at(at) != id) return;
  auto& chunk = o.chunks[at.chunk];
  chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(at.slot));
  // An empty chunk would break the search, which reads each chunk's last entry.
  if (chunk.empty()) o.chunks.erase(o.chunks.begin() + static_cast<std::ptrdiff_t>(at.chunk));
  --o.size;
}

// Tries to answer a query from an index. True means `rows` is the finished page, with skip and
// limit applied, even if it is empty. False means the caller must scan; no row has been added by
// then.
bool TableStore::find_indexed(const Cells& cells, const IdIndex& index, int cond_column, ConditionOp cond_script,
                              const std::vector<std::string>& args, int sort_column, bool ascending, double skip,
                              double most, std::vector<Position>& rows) const {
  const Op op = cond_script ? op_of(cond_script) : Op::kOther;
  // An unknown operator can only be run cell by cell, and the cells that differ from a value do
  // not form one run in sorted order.
  if (cond_script && (op == Op::kOther || op == Op::kNotEqual)) return false;
  if (cond_script && args.size() < (op == Op::kBetween ? 2u : 1u)) return false;  // the scan finds nothing
  // A limit of 0 means no limit, so the page is then never full.
  auto full = [&](std::size_t count) { return most > 0 && static_cast<double>(count) >= most; };
  auto probe_of = [&](int column, std::size_t arg) {
    Probe p;
    if (cells.columns[static_cast<std::size_t>(column)].numbers()) p.number = text_to_number(args[arg]);
    else p.text = args[arg];
    return p;
  };

  if (sort_column < 0) {
    if (!cond_script || cond_column == 0) return false;  // ids are found by the scan's early end
    if (op == Op::kEqual) {
      // The key index holds each value's ids in row order.
      const Column& tested = cells.columns[static_cast<std::size_t>(cond_column)];
      const KeyIndex& keys = key_index(cells, index, static_cast<std::size_t>(cond_column));
      const double x = tested.numbers() ? text_to_number(args[0]) : 0.0;
      // NaN equals no cell, so the query is answered with no rows.
      if (std::isnan(x)) return true;
      const auto* slot = key_table(keys, tested, index).find(tested.numbers() ? number_key(x) : text_key(args[0]));
      if (!slot) return true;
      const std::vector<std::uint32_t>* more = slot->more ? &keys.lists[slot->more - 1] : nullptr;
      const std::size_t count = 1 + (more ? more->size() : 0);
      // The skip is capped before the cast, so a huge offset cannot overflow. Place 0 is `first`
      // and place k is entry k - 1 of the list: for ids 4, 9, 12 with skip 1 and limit 1, the row
      // of 9 is the result.
      for (auto k = static_cast<std::size_t>(std::min(skip, static_cast<double>(count))); k < count && !full(rows.size());
           ++k) {
        const std::uint32_t id = k == 0 ? slot->first : (*more)[k - 1];
        rows.push_back(static_cast<Position>(index[id - 1]));
      }
      return true;
    }
  }

  // The ordered index that answers the query, and the run of its entries that match.
  int group = -1;
  int column = sort_column;
  if (sort_column < 0) {
    column = cond_column;
  } else if (cond_script && cond_column != sort_column) {
    // With the condition on one column and the sort on another, only equality will do. An index
    // grouped by the first column then holds the matches as one run, already ordered by the
    // second.
    if (op != Op::kEqual) return false;
    group = cond_column;
  }
  const OrderedIndex& o = ordered_index(cells, index, group, column);
  auto order = order_of(cells, index, o);
  // Without a condition the run is the whole index.
  Cursor lo = order.begin(), hi = order.end();
  if (group >= 0) {
    const Probe v = probe_of(group, 0);
    if (!cells.columns[static_cast<std::size_t>(group)].numbers() || !std::isnan(v.number)) {
      // The first entry not below the value and the first one above it enclose all entries equal
      // to it.
      lo = order.first_not([&](std::uint32_t e) { return order.probe(group, e, v) < 0; });
      hi = order.first_not([&](std::uint32_t e) { return order.probe(group, e, v) <= 0; });
    } else {
      hi = lo;
    }
  } else if (cond_script) {
    const Probe a = probe_of(column, 0);
    auto at_least = [&](const Probe& p) {
      return order.first_not([&](std::uint32_t e) { return order.probe(column, e, p) < 0; });
    };
    auto above = [&](const Probe& p) {
      return order.first_not([&](std::uint32_t e) { return order.probe(column, e, p) <= 0; });
    };
    // NaN cells sort last and pass no comparison.
    auto numbers_end = [&]() { return order.first_not([&](std::uint32_t e) { return !order.is_nan(e); }); };
    switch (op) {
      case Op::kEqual: lo = at_least(a), hi = above(a); break;
      case Op::kGt: lo = above(a), hi = numbers_end(); break;
      case Op::kGte: lo = at_least(a), hi = numbers_end(); break;
      case Op::kLt: hi = at_least(a); break;
      case Op::kBetween: lo = at_least(a), hi = above(probe_of(column, 1)); break;
      default: return false;
    }
    // Bounds the wrong way round, as in between 9 and 3, put `lo` after `hi`. The loops below stop
    // only on meeting `hi`, so such a range has to be made empty.
    if (order.rank(hi) <= order.rank(lo)) hi = lo;
  }

  if (sort_column < 0) {
    // A range in row order: worth it when the range is small against the rows a scan
    // would read to fill the page.
    const double matches = static_cast<double>(order.rank(hi) - order.rank(lo));
    const double live = static_cast<double>(cells.height);
    // Assumes matches are spread evenly. With 10000 live rows, 500 matches and a limit of 10, a
    // scan reads about 200 rows, and 500 * 2 > 200 leaves it to the scan. With no limit the scan
    // reads all 10000, and the index is used.
    const double scan = most > 0 ? std::min(live, (skip + most) * live / std::max(matches, 1.0)) : live;
    if (matches * 2 > scan) return false;
    std::vector<std::uint32_t> ids;
    ids.reserve(static_cast<std::size_t>(matches));
    for (Cursor c = lo; c != hi; c = order.next(c)) ids.push_back(order.at(c));
    // The run is in cell order. Ascending ids give row order back, since new rows go to the end
    // and compaction keeps their order.
    std::sort(ids.begin(), ids.end());
    for (auto k = static_cast<std::size_t>(std::min(skip, matches)); k < ids.size() && !full(rows.size()); ++k) {
      rows.push_back(order.pos(ids[k]));
    }
    return true;
  }

  // Passes over the skipped entries, then collects; false means the page is full.
  auto emit = [&](Cursor c) {
    if (skip > 0) {
      skip -= 1;
      return true;
    }
    rows.push_back(order.pos(order.at(c)));
    return !full(rows.size());
  };
  if (ascending) {
    for (Cursor c = lo; c != hi; c = order.next(c)) {
      if (!emit(c)) break;
    }
    return true;
  }
  // Descending: runs of equal cells from the last, each in row order.
  Cursor e = hi;
  while (e != lo) {
    // `last` is the final entry of a run of equal cells; `s` moves back to the run's start, though
    // not beyond `lo`. Cells 1, 1, 2 with ids 4, 7, 5 come out as 5, 4, 7, the same tie order as
    // the sort in `db_record_find_values`.
    const Cursor last = order.prev(e);
    Cursor s = last;
    while (s != lo && order.same_key(order.at(order.prev(s)), order.at(last))) s = order.prev(s);
    for (Cursor c = s; c != e; c = order.next(c)) {
      if (!emit(c)) return true;
    }
    e = s;
  }
  return true;
}

void TableStore::db_init() { db_free(); }

void TableStore::db_table_create(std::string_view table, std::string_view columns) {
  // A table of the same name is replaced, records and all.
  db_table_delete(table);
  ColumnMap column_map;
  TypeMap types;
  // The column's number is the count of names so far, read before its own name is added. Only the
  // exact type "real" makes a column of numbers; any other, or none, makes texts.
  auto add_column = [&](std::string_view name, std::string_view type) {
    column_map.numbers.emplace(std::string(name), static_cast<int>(column_map.names.size()));
    column_map.names.emplace_back(name);
    types.names.emplace(std::string(name), std::string(type));
    types.is_number.push_back(type == "real");
  };
  add_column("id", "real");
  for (const std::string& entry : string_parse(columns, ",", true)) {
    std::vector<std::string> parts = string_parse(entry, "|", true);
    // The first use of a name wins, so a listed "id" is ignored in favour of the one added above.
    // "name|text,score|real" gives id 0, name 1 and score 2.
    if (parts.empty() || column_map.numbers.count(parts[0]) != 0) continue;
    add_column(parts[0], parts.size() > 1 ? std::string_view(parts[1]) : std::string_view());
  }
  Cells cells;
  for (bool number : types.is_number) cells.columns.emplace_back(number);
  // Until deletes force a compaction, ids follow from position and take no cells.
  cells.columns[0].make_implicit();
  register_table(table, std::move(cells), std::move(column_map), std::move(types), IdIndex());
}

bool TableStore::db_table_exists(std::string_view table) const { return _db_tables.find(table) != _db_tables.end(); }

void TableStore::db_table_delete(std::string_view table) {
  // The cached pointers would dangle once the entries are erased.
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

// Adds a record at the end of the last block and answers its id, or -1 for an unknown table. The
// cells come first, then the block size and the id index, and last the key and ordered indexes,
// which read through the others.
double TableStore::db_record_insert(std::string_view table, const std::vector<Value>& values) {
  TableRefs t = find_table(table);
  if (!t) return -1;
  Cells& cells = *t.cells;
  const std::size_t width = cells.columns.size();
  // The id index keeps an entry for every record ever added, deleted ones too, so an id is not
  // given out twice until the table is cleared.
  const double id = static_cast<double>(t.index->size() + 1);
  if (cells.blocks.empty() || cells.blocks.back().size == kBlock) {
    cells.blocks.emplace_back();
    for (Column& column : cells.columns) column.open_block();
  }
  const Position pos = ((cells.blocks.size() - 1) << kShift) | cells.blocks.back().size;

  cells.columns[0].append_id(pos, id);
  // One value for each column besides the id is taken as it stands; any other number of values
  // means the first is a CSV line. In a table with one column besides the id, a single value is
  // therefore stored whole and not split at commas.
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
        // A missing field becomes 0 or an empty text, and surplus fields are ignored.
        column.append(n - 1 < fields.size() ? text_to_number(field) : 0.0);
      } else {
        column.append(field);
      }
    }
  }
  ++cells.blocks.back().size;
  ++cells.height;
  // Must come before the indexes are updated, since they find the new record's cells through this
  // entry.
  t.index->push_back(static_cast<std::int64_t>(pos));
  auto& by_column = cells.keys.by_column;
  for (std::size_t c = 0; c < by_column.size(); ++c) {
    // Only columns whose index has been built have one to maintain.
    if (by_column[c]) index_add(*by_column[c], cells.columns[c], *t.index, pos, id);
  }
  for (auto& ordered : cells.keys.ordered) ordered_add(*ordered, cells, *t.index, static_cast<std::uint32_t>(id));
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
  if (t.cells->columns[c].numbers() != (number != nullptr)) return -1;  // a number never equals a text
  // Ids take no key index: the id index answers directly, with -1 for a deleted or fractional id.
  if (c == 0) return live_row(*t.index, *number) < 0 ? -1 : *number;  // ids have their own index
  const KeyIndex& keys = key_index(*t.cells, *t.index, c);
  if (number && std::isnan(*number)) return -1;
  const auto* slot = key_table(keys, t.cells->columns[c], *t.index)
                         .find(number ? number_key(*number) : text_key(std::get<std::string>(value)));
  // `first` is the smallest id of the key, and so the earliest matching row.
  return slot ? static_cast<double>(slot->first) : -1.0;
}

bool TableStore::db_record_exists(std::string_view table, std::string_view column, const Value& value) const {
  return db_record_find_first(table, column, value) >= 0;
}

// Answers the number -1 when the table, record or column is missing, even for a text column. A
// caller cannot tell that from a stored -1.
Value TableStore::db_record_get(std::string_view table, double id, std::string_view column) const {
  ConstTableRefs t = find_table(table);
  if (!t) return -1.0;
  std::int64_t row = live_row(*t.index, id);
  if (row < 0) return -1.0;
  auto it = t.columns->numbers.find(column);
  if (it == t.columns->numbers.end()) return -1.0;
  return t.cells->columns[static_cast<std::size_t>(it->second)].value(static_cast<Position>(row));
}

// Reads the names and arguments, asks `find_indexed` for the page, and otherwise scans the live
// rows and sorts what matched. An unknown table or column anywhere gives an empty grid.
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
    if (it == numbers.end()) return Grid();
    selected.push_back(it->second);
  }

  std::vector<std::string> args;
  const Column* cond_column = nullptr;
  int cond_number = -1;
  if (cond_script) {
    // The first piece names the column and the rest are the operator's arguments: "age|18|30"
    // tests age with {"18", "30"}.
    args = string_parse(cond_args, "|", false);
    if (args.empty()) return Grid();
    auto it = numbers.find(args.front());
    if (it == numbers.end()) return Grid();
    cond_number = it->second;
    cond_column = &columns[static_cast<std::size_t>(it->second)];
    args.erase(args.begin());
  }

  const Column* sort_column = nullptr;
  int sort_number = -1;
  bool ascending = false;
  if (!sort.empty()) {
    std::vector<std::string> words = string_parse(sort, " ", false);
    auto it = numbers.find(words.front());
    if (it == numbers.end()) return Grid();
    sort_number = it->second;
    sort_column = &columns[static_cast<std::size_t>(it->second)];
    // Only an exact "ASC" as second word sorts upwards; anything else, or no word, sorts
    // downwards.
    ascending = words.size() > 1 && words[1] == "ASC";
  }

  // Whole numbers from here on: a fractional offset skips as many matches as counting
  // it down by one per match would.
  double skip = offset > 0 ? std::ceil(offset) : 0;
  // A limit of 0 or less means no limit, and 2.5 allows three rows.
  double most = limit > 0 ? std::ceil(limit) : 0;

  std::vector<Position> rows;  // when sorting, every match
  // Reads the selected cells row by row, which is the order the grid is given them in.
  auto result = [&](std::size_t first, std::size_t count) {
    std::vector<Value> out;
    out.reserve(count * selected.size());
    for (std::size_t i = first; i < first + count; ++i) {
      for (int c : selected) out.push_back(columns[static_cast<std::size_t>(c)].value(rows[i]));
    }
    return Grid(static_cast<int>(selected.size()), static_cast<int>(count), std::move(out));
  };
  // `skip` is passed by value and no row is added on a false answer, so the scan below starts from
  // the same state.
  if (find_indexed(cells, *t.index, cond_number, cond_script, args, sort_number, ascending, skip, most, rows)) {
    // A sorted query without rows answers a default grid, just as the sorted scan further down
    // does.
    if (sort_column && rows.empty()) return Grid();
    return result(0, rows.size());
  }
  // Takes one match and answers whether to go on. When sorting, the page is unknown until every
  // match is in, so all are kept; otherwise skip and limit apply at once and end the scan early.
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
    if (op != Op::kOther && args.size() < used) {
      // The operator answers false for every cell: nothing matches.
    } else if (cond_column->numbers()) {
      auto run = [&](auto test) {
        // A cell that fails the test answers true, so the scan goes on; one that passes leaves the
        // decision to `note`.
        scan_cells<double>(cells, *cond_column, kShift, [&](double x, Position p) { return !test(x) || note(p); });
      };
      if (op == Op::kOther) {
        // One value is reused for all cells, so calling an unknown operator builds nothing per
        // row.
        Value cell(0.0);
        run([&](double x) {
          std::get<double>(cell) = x;
          return cond_script(cell, args);
        });
      } else {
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
          // Assigning into the same string reuses its memory from cell to cell.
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
    // First and last place of the page among the sorted matches. Ten matches with skip 8 and limit
    // 5 give 8 and 9, so two rows; with skip 10 they give 10 and 9, so none.
    const double y1 = std::min(skip, matches);
    const double y2 = most > 0 ? std::min(skip + most - 1, matches - 1) : matches - 1;
    if (!(y2 - y1 + 1 > 0)) return Grid();
    first = static_cast<std::size_t>(y1);
    count = static_cast<std::size_t>(y2 - y1 + 1);
    auto sort_by = [&](auto key_of) {
      using Key = decltype(key_of(Position()));
      std::vector<std::pair<Key, Position>> keyed;
      keyed.reserve(rows.size());
      // Each key is read once and kept beside its position, so comparisons do not go back to the
      // column.
      for (Position p : rows) keyed.emplace_back(key_of(p), p);
      // Ties broken by position give the order a stable sort would.
      auto before = [ascending](const auto& a, const auto& b) {
        int c = compare3(a.first, b.first);
        if (c != 0) return ascending ? c < 0 : c > 0;
        return a.second < b.second;
      };
      // When the page ends before the last match, only the part up to its end needs sorting.
      if (first + count < keyed.size()) {
        std::partial_sort(keyed.begin(), keyed.begin() + static_cast<std::ptrdiff_t>(first + count), keyed.end(),
                          before);
      } else {
        std::sort(keyed.begin(), keyed.end(), before);
      }
      for (std::size_t i = 0; i < first + count; ++i) rows[i] = keyed[i].second;
    };
    if (sort_column->numbers()) {
      sort_by([&](Position p) { return sort_column->number(p); });
    } else {
      sort_by([&](Position p) { return sort_column->text(p); });
    }
  }

  return result(first, count);
}

std::vector<double> TableStore::db_record_find_ids(std::string_view table, ConditionOp cond_script,
                                                   std::string_view cond_args, std::string_view sort, double limit,
                                                   double offset) const {
  // Selects just the id column and turns each cell back into a number, so conditions, sorting and
  // paging are those of `db_record_find_values`.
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
    // An id without a live record gets a row of -1, so row n of the grid always belongs to ids[n],
    // repeated ids included.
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

// Sets the listed columns of one record and answers 0, or -1 if the table, the record or a column
// is unknown. All names are looked up before the first write, so an unknown one leaves the record
// untouched.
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
    if (it == t.columns->numbers.end()) return -1;
    listed.push_back(it->second);
  }
  Cells& cells = *t.cells;
  auto& by_column = cells.keys.by_column;
  // Sets one cell, taking it out of its column's key index first and back in after.
  auto put = [&](std::size_t c, auto set) {
    KeyIndex* keys = c < by_column.size() ? by_column[c].get() : nullptr;
    if (keys) index_remove(*keys, cells.columns[c], *t.index, pos, id);
    const auto cell = static_cast<int>(c);
    // An index is concerned if the column is either its sorted one or its group. The entry is
    // found by its present cells, so it has to leave before the write and return after it.
    for (auto& ordered : cells.keys.ordered) {
      if (ordered->column == cell || ordered->group == cell) ordered_remove(*ordered, cells, *t.index, static_cast<std::uint32_t>(id));
    }
    set(cells.columns[c]);
    if (keys) index_add(*keys, cells.columns[c], *t.index, pos, id);
    for (auto& ordered : cells.keys.ordered) {
      if (ordered->column == cell || ordered->group == cell) ordered_add(*ordered, cells, *t.index, static_cast<std::uint32_t>(id));
    }
  };
  // As many values as columns are taken one to one; otherwise the first value is read as a CSV
  // line.
  if (values.size() == listed.size()) {
    for (std::size_t i = 0; i < listed.size(); ++i) {
      const auto c = static_cast<std::size_t>(listed[i]);
      // An id never changes, but its value still takes up a place: columns "id,name" with values 9
      // and "x" set only the name.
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
    std::vector<std::string> fields = csv_parse_line(line_of(values), ',');
    for (std::size_t i = 0; i < listed.size(); ++i) {
      const auto c = static_cast<std::size_t>(listed[i]);
      if (c == 0) continue;
      const std::string_view field = i < fields.size() ? std::string_view(fields[i]) : std::string_view();
      put(c, [&](Column& column) {
        if (column.numbers()) {
          // A listed column beyond the last field is set to 0 or an empty text rather than left
          // alone.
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
  auto& by_column = cells.keys.by_column;
  // The indexes go first, while the cells and the id index still lead to the record.
  for (std::size_t c = 0; c < by_column.size(); ++c) {
    if (by_column[c]) index_remove(*by_column[c], cells.columns[c], *t.index, pos, id);
  }
  for (auto& ordered : cells.keys.ordered) ordered_remove(*ordered, cells, *t.index, static_cast<std::uint32_t>(id));
  // A tombstone now; the block drops its dead rows once they pass half of it, so a delete
  // costs O(1) amortised and scans still read mostly live cells.
  const std::size_t block = pos >> kShift, slot = pos & kMask;
  Slots& slots = cells.blocks[block];
  // One bit per slot in 64-bit words: slot 70 is bit 6 of word 1.
  slots.dead_bits[slot >> 6] |= std::uint64_t{1} << (slot & 63);
  ++slots.dead;
  --cells.height;
  // The entry is kept as -1 and not erased, so later ids keep their places. It is set before any
  // compaction, which rewrites only live rows.
  t.index->set(static_cast<std::size_t>(id) - 1, -1);
  // Strictly more than half: of four rows, two dead ones stay, and the third delete compacts the
  // block.
  if (slots.dead * 2 > slots.size) compact_block(cells, *t.index, block);
  return 0;
}

// Rewrites the id index from the stored ids of all live rows; entries of deleted ids are not
// touched.
void TableStore::db_table_reindex(std::string_view table) {
  TableRefs t = find_table(table);
  if (!t) return;
  for (std::size_t b = 0; b < t.cells->blocks.size(); ++b) reindex_block(*t.cells, *t.index, b);
}

// Removes the records but keeps the columns and types. Ids begin at 1 again, because the next one
// comes from the size of the id index. The cached table pointers stay good, as the registry
// entries remain in place.
void TableStore::db_table_clear(std::string_view table) {
  TableRefs t = find_table(table);
  if (!t) return;
  t.index->clear();
  for (auto& column : t.cells->columns) column.clear();
  t.cells->blocks.clear();
  t.cells->height = 0;
  // An earlier compaction may have left stored ids; in an empty table position gives the id again.
  t.cells->columns[0].make_implicit();
  // The indexes hold ids that are gone; the next query that needs one builds it anew.
  t.cells->keys.by_column.clear();
  t.cells->keys.ordered.clear();
}

std::size_t TableStore::db_table_size(std::string_view table) const {
  const Cells* cells = find_in(_db_tables, table);
  // Counts live records only, and gives 0 for an unknown table.
  return cells ? cells->height : 0;
}

void TableStore::db_free() {
  // Reset along with the registries it points into.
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
  // The cell's kind decides how the argument is read: a number cell 10 is greater than "9", while
  // a text cell "10" sorts before it, as texts compare character by character.
  if (const auto* number = std::get_if<double>(&cell)) return compare(*number, text_to_number(arg));
  return compare(std::string_view(std::get<std::string>(cell)), std::string_view(arg));
}

}  // namespace

// `op_of` recognises this and the operators below by address, and queries then use the tests in
// `with_test` instead. A change to one of them must be made there and in `find_indexed` as well.
// Too few arguments match nothing.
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

// Both ends belong to the range: with "3" and "9", number cells 3 and 9 match.
bool db_op_between(const Value& cell, const std::vector<std::string>& args) {
  return args.size() >= 2 && compare_cell(cell, args[0], [](const auto& a, const auto& b) { return a >= b; }) &&
         compare_cell(cell, args[1], [](const auto& a, const auto& b) { return a <= b; });
}

}  // namespace tarot
