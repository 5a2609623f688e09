// The in-memory table store: named tables of typed columns with an automatic
// record id, lookups, queries, table files and CSV exchange, plus the text helpers
// they rest on.
//
// Values. Every cell, argument and result is a Value: a number (double) or a text
// (a string of UTF-8 bytes). A number never equals a text.
//
// Choices this store makes where a caller could go wrong:
//  - Unknown table or column names, and ids of no live record, never crash:
//    lookups answer -1, tests answer false, queries answer a grid with no columns
//    and no rows, lists come back empty, and changes do nothing.
//  - Text read as a number (a text given to a number column, a condition argument
//    tested against a number cell) is a decimal number in the usual notation
//    ("7", "-2.5", ".5", "1e3"), optionally surrounded by white space. Anything else
//    ("", "abc", "0x10", "nan", "7 cards") reads as 0. A magnitude beyond the range
//    of a double reads as an infinity of its sign, or as 0 when too small.
//  - A number as text: a whole number is written as plain digits ("12", "-3",
//    "100000000000000000000"), any other as the shortest text that reads back to the
//    same double ("0.1", "2.5", "1e-07"). Non-finite numbers are "inf", "-inf" and
//    "nan"; those texts do not read back as numbers.
//  - Order of values (the comparing operators and the sort): numbers by value,
//    texts by the byte order of their UTF-8; in a sort a number comes before a text,
//    a NaN after every other number, and records with equal sort values keep their
//    row order, ascending or descending.
//  - A fractional offset or limit counts as the next whole number up; an offset that
//    is below 0 or not a number counts as 0, and a limit that is not a number means
//    no limit.
//  - A CSV line with fewer fields than the columns it fills: the missing cells hold
//    "" in a text column and 0 in a number column.
//  - A record of a CSV file ends at a line break (LF, or CR LF, whose CR is dropped)
//    that no quoted field holds, so a text with line breaks, which csv_compose_line
//    quotes, comes back whole; a quote that never closes before the end of the file
//    holds none, and its record ends at its own line's end.
//  - A file is read only when it is a regular file: a pipe, a device or a folder is
//    refused at once with a reason rather than waited on.
//
// No operation throws (short of running out of memory) or prints. A program may hold
// several independent stores; none of them is safe to use from two threads at once.

#ifndef TAROT_TABLE_STORE_TABLE_STORE_H_
#define TAROT_TABLE_STORE_TABLE_STORE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace tarot {

using Value = std::variant<double, std::string>;

// A condition operator of a query: answers whether `cell` passes, given the
// argument texts of the condition (the pieces of `cond_args` after the column name).
using ConditionOp = bool (*)(const Value& cell, const std::vector<std::string>& args);

// The text form of a number, and the number a text stands for, as described above.
std::string number_to_text(double number);
double text_to_number(std::string_view text);
// The text form of a value: a text as it is, a number by number_to_text.
std::string value_to_text(const Value& value);
// The number a value stands for: a number as it is, a text by text_to_number.
double value_to_number(const Value& value);

// A rectangular block of cells returned by queries. It owns its cells and belongs to
// whoever receives it; copying copies the cells.
class Grid {
 public:
  Grid() = default;
  // A grid of `width` columns and `height` rows, every cell holding the number 0.
  // A negative size counts as 0.
  Grid(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  // The cell at (column, row), both from 0. Outside the grid: a cell holding -1.
  const Value& get(int column, int row) const;
  // Replaces the cell at (column, row); outside the grid nothing happens.
  void set(int column, int row, Value value);

 private:
  friend class TableStore;
  Grid(int width, int height, std::vector<Value> cells);  // cells row by row

  int width_ = 0;
  int height_ = 0;
  std::vector<Value> cells_;  // row-major: cell (c, r) is cells_[r * width_ + c]
};

// Values ordered by a priority, taken from either end. Entries of equal priority
// leave in the order in which they were added, from either end; a NaN priority
// counts as higher than every number.
class PriorityQueue {
 public:
  void add(Value value, double priority);
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

  // Remove and return the entry of lowest (highest) priority; nothing when empty.
  std::optional<Value> take_lowest();
  std::optional<Value> take_highest();

 private:
  struct Less {
    bool operator()(double a, double b) const;
  };
  std::multimap<double, Value, Less> entries_;
};

// Splits `str` at every occurrence of `token`, front to back, and returns the pieces
// in order. With `ignore` set, empty pieces are dropped. A token at the very end adds
// no empty last piece, and an empty text gives no pieces. An empty token gives the
// whole text as the one piece. The list belongs to the caller.
std::vector<std::string> string_parse(std::string_view str, std::string_view token, bool ignore);

// Splits one CSV line into its field values (texts), in order. A field that begins
// with a double quote is quoted: it runs to the first separator outside quotes, loses
// its first and last character, and every doubled quote in it becomes one. A separator
// at the end adds no empty last field; two in a row give an empty field; an empty line
// gives no fields. The list belongs to the caller.
std::vector<std::string> csv_parse_line(std::string_view line, char sep);

// Joins values into one CSV line with `sep` between them. A value whose text holds a
// double quote, the separator, a line feed or a carriage return is written between
// double quotes, each quote in it doubled; so is an empty last value, written "",
// so that csv_parse_line gives it back instead of dropping it. Other values are written
// bare. An empty separator joins the values with nothing between them. An empty list
// gives the empty text.
std::string csv_compose_line(const std::vector<Value>& values, std::string_view sep);

// Moves entries from `queue` to the end of `list` (which is not emptied first). When
// `order` in capitals is "DESC" the queue is drained from the highest priority down,
// otherwise from the lowest up: first `offset` entries are taken and discarded, then
// up to `limit` entries (all that are left when `limit` is 0 or less) are appended.
// When `offset` is not less than the size of the queue, nothing happens at all.
void priority_to_list(PriorityQueue& queue, std::vector<Value>& list, std::string_view order, double limit,
                      double offset);

// How many bytes db_table_read takes from a file at a time (a quarter megabyte unless
// set); 0 sets it back. For tests, which make it small so that every token of a file
// falls across the edge of a piece somewhere.
void set_table_read_piece(std::size_t bytes);

// For tests too: while set, db_table_read takes every file through its general reader
// alone, so the two readers can be set side by side; and how many files the general
// reader has decided since the program started (a file as this store writes it needs it
// only for a number of more than 64 characters).
void set_table_read_general_only(bool general_only);
std::size_t table_reads_by_general_reader();

// The six condition operators. Against a number cell the argument texts are read as
// numbers; against a text cell they are compared as texts. An operator given fewer
// arguments than it uses answers false, so such a query matches nothing.
bool db_op_equal(const Value& cell, const std::vector<std::string>& args);      // cell == args[0]
bool db_op_not_equal(const Value& cell, const std::vector<std::string>& args);  // cell != args[0]
bool db_op_gt(const Value& cell, const std::vector<std::string>& args);         // cell > args[0]
bool db_op_gte(const Value& cell, const std::vector<std::string>& args);        // cell >= args[0]
bool db_op_lt(const Value& cell, const std::vector<std::string>& args);         // cell < args[0]
bool db_op_between(const Value& cell, const std::vector<std::string>& args);    // args[0] <= cell <= args[1]

// The store: a set of named tables. Column 0 of every table is `id`, a number; the
// declared columns follow in the order of their declaration. Rows stay in insertion
// order. Record ids count from 1 and are never issued twice while a table lives (until
// it is cleared). The store is ready for use once constructed; every result it returns
// belongs to the caller.
class TableStore {
 public:
  TableStore() = default;

  // Empties the store: no tables are left.
  void db_init();

  // Creates the table `table`, replacing any table of that name. `columns` is a list
  // of entries "name|type" separated by commas; empty entries add no column. Type
  // "real" makes a number column, any other type name (or none) a text column. An
  // entry with no name, a name declared before, or the name `id` adds no column.
  void db_table_create(std::string_view table, std::string_view columns);
  bool db_table_exists(std::string_view table) const;
  // Removes the table and everything in it; an unknown name changes nothing.
  void db_table_delete(std::string_view table);

  // Appends a record and returns its id; -1 for an unknown table. With exactly one
  // value per declared column, the values fill the columns in order (the values form).
  // With any other number of values, the first is a CSV line split at ",": its fields
  // fill the declared columns in order, the rest is ignored (the CSV form); no value at
  // all counts as an empty line. A number column stores a value read as a number, a text
  // column the value's text.
  double db_record_insert(std::string_view table, const std::vector<Value>& values);

  // The column names in column order, `id` first; empty for an unknown table.
  std::vector<std::string> db_table_column_names(std::string_view table) const;

  // The id of the earliest-inserted record whose cell in `column` equals `value`;
  // -1 when none does or a name is unknown. Answered from a hash index of the column,
  // built by the first lookup (one pass over the table) and kept in step by every write.
  double db_record_find_first(std::string_view table, std::string_view column, const Value& value) const;

  // The cell of `column` in the record `id`; -1 when the id is not that of a live
  // record or a name is unknown.
  Value db_record_get(std::string_view table, double id, std::string_view column) const;

  // Query. A query that sorts by a column, or tests a range of it, is answered from an
  // ordered index of that column (of the column within each value of the condition
  // column, when it sorts under an equal condition on another column), built by the
  // first such query and kept in step by every write, so a page costs about its size; an
  // equal condition without a sort goes through the column's key index. Other queries
  // scan the rows.
  // `select`: column names separated by commas, in the order wanted (repeats
  // and `id` allowed). `cond_script`: a condition operator, or nullptr for none.
  // `cond_args`: the condition column and the operator's arguments, separated by "|".
  // `sort`: "" for row order, else "column ASC" (ascending) or "column <anything
  // else>" (descending). `limit`: at most that many records, 0 or less for no limit.
  // `offset`: matches skipped first.
  // Returns one column per selected name and one row per record. When nothing matches,
  // the grid has the selected columns and no rows without a sort, and no columns and
  // no rows with one. A name the table lacks (in `select`, in `sort`, or as the
  // condition column) gives a grid of no columns and no rows.
  Grid db_record_find_values(std::string_view table, std::string_view select, ConditionOp cond_script,
                             std::string_view cond_args, std::string_view sort, double limit, double offset) const;

  // The ids of the records db_record_find_values would return, in the same order.
  std::vector<double> db_record_find_ids(std::string_view table, ConditionOp cond_script,
                                         std::string_view cond_args, std::string_view sort, double limit,
                                         double offset) const;

  // One row per id of `ids`, in list order, with the `select` columns of that record.
  // The row of an id that is not that of a live record holds -1 in every cell, so row
  // i always answers for ids[i]. An unknown name gives a grid of no columns and no rows.
  Grid db_record_select(std::string_view table, const std::vector<double>& ids, std::string_view select) const;

  // Whether any record holds `value` in `column`; false for an unknown name.
  bool db_record_exists(std::string_view table, std::string_view column, const Value& value) const;

  // Sets the listed columns (names separated by commas) of the record `id`. With one
  // value per listed column, the values are taken in order; with any other number, the
  // first value is a CSV line split at "," whose fields are taken in order (a listed
  // column without a field gets "" or 0). A listed `id` is skipped: ids never change.
  // Returns 0 when done; -1, changing nothing, when the id is not that of a live record,
  // or a name is unknown.
  int db_record_update(std::string_view table, double id, std::string_view columns, const std::vector<Value>& values);

  // Removes the record `id`; later rows move up one. Its id is not issued again. The row
  // stays as a tombstone until its block compacts, which costs O(1) amortised per delete.
  // Returns 0 when done; -1, changing nothing, when the id is not that of a live record
  // or the table is unknown.
  int db_record_delete(std::string_view table, double id);

  // Points the id index entry of every row's id at that row again.
  void db_table_reindex(std::string_view table);
  // Removes every record; the columns stay, and the next insert gets id 1.
  void db_table_clear(std::string_view table);
  // The number of records; 0 for an unknown table.
  std::size_t db_table_size(std::string_view table) const;

  // Removes every table. The store stays usable, and empty.
  void db_free();

  // Writes the table to a table file of five lines: its name, then as one line of JSON
  // each its column map, its cells (an array of columns), its id index (pairs of id and
  // row, -1 for a deleted record) and its type map. The file is written whole, as
  // write_file_whole does (a unique temporary file beside `path`, then a rename), so a
  // failed write keeps any older file; the bytes go out a megabyte at a time. Answers false, with the reason in last_error(), when the table is
  // unknown, its name holds a line break, a text in it is not valid UTF-8 (JSON cannot
  // carry it), or the file cannot be written.
  bool db_table_write(std::string_view table, const std::string& path) const;

  // Reads a table file written by db_table_write, a piece at a time straight into the
  // table, and registers the table under the name
  // on its first line, replacing any table of that name. A missing, short or damaged
  // file (bad JSON, or contents that do not make a sound table) answers false, with the
  // reason in last_error(), and leaves the store exactly as it was.
  bool db_table_read(const std::string& path);

  // Writes every record, in row order, as one CSV line of all its cells (id first)
  // joined by `sep`, each line ending with a line feed; there is no header line. Written
  // whole, like db_table_write. False, with the reason
  // in last_error(), for an unknown table or a file that cannot be written.
  bool db_table_to_csv(std::string_view table, const std::string& path, std::string_view sep) const;

  // Inserts one record per non-empty record of the CSV file (a line, or more where a
  // quoted field holds line breaks), in the CSV form of
  // db_record_insert (a table of one declared column stores the whole line). With a
  // separator other than ',', each line is split at `sep` and joined again with ','
  // first. Empty lines are skipped. The whole file is read before anything is inserted:
  // false, with the reason in last_error(), and nothing inserted, for an unknown table
  // or a file that cannot be read.
  bool db_record_insert_csv(std::string_view table, const std::string& path, char sep);

  // Why the last file operation that answered false failed; empty after one that
  // succeeded.
  const std::string& last_error() const { return last_error_; }

 private:
  template <typename T>
  using Registry = std::map<std::string, T, std::less<>>;

  static constexpr std::size_t kShift = 10;
  static constexpr std::size_t kBlock = std::size_t{1} << kShift;
  static constexpr std::size_t kMask = kBlock - 1;

  // Where a cell lives: block << kShift | slot in block. Positions grow along the rows, so
  // they order records as insertion does; compaction moves them, never past each other.
  using Position = std::size_t;

  // The cells of one table column, all numbers or all texts, in blocks of at most kBlock
  // slots kept in step with the table's blocks. Texts of a block share one buffer, each
  // as its length (7 bits a byte, low first) and its bytes, found by its offset: 16 bits
  // while the buffer stays under 64 KiB, 32 bits after; so a short text costs its bytes and
  // three more, and filling a block allocates a few times. A block of numbers that are all
  // whole and fit 32 bits (ids, counts) keeps them in 32 bits until another number comes.
  class Column {
   public:
    struct Block {
      bool wide = false;                 // numbers in 64 bits, offsets in 32
      std::vector<std::int32_t> wholes;  // numbers, while !wide
      std::vector<double> numbers;       // numbers, once wide
      std::vector<std::uint16_t> near;   // offset of each slot's text in `bytes`, while !wide
      std::vector<std::uint32_t> far;    // the same, once wide
      std::string bytes;
      std::size_t garbage = 0;  // bytes of `bytes` that no text refers to any more
      bool ids = false;         // an id block that stores nothing: slot s holds its position + 1
      std::size_t text_count() const { return wide ? far.size() : near.size(); }
      std::uint32_t offset(std::size_t slot) const { return wide ? far[slot] : near[slot]; }
      // Sets the offset of `slot`, or appends it when `slot` is text_count().
      void place(std::size_t slot, std::uint32_t offset);
      std::string_view text(std::size_t slot) const { return stored_text(bytes.data() + offset(slot)); }
      double number(std::size_t slot) const { return wide ? numbers[slot] : wholes[slot]; }
      void put(std::size_t slot, double number);
      void push(double number);
    };
    // The text whose length prefix starts at `p`.
    static std::string_view stored_text(const char* p) {
      std::size_t size = 0;
      for (unsigned shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*p++);
        size |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (byte < 0x80) break;
      }
      return std::string_view(p, size);
    }

    explicit Column(bool numbers = false) : numbers_(numbers) {}
    bool numbers() const { return numbers_; }
    const std::vector<Block>& blocks() const { return blocks_; }
    double number(Position pos) const {
      const Block& b = blocks_[pos >> kShift];
      return b.ids ? static_cast<double>(pos + 1) : b.number(pos & kMask);
    }
    // The id column stores no cells in a block whose ids all sit at their own positions:
    // position p holds p + 1. Every block of a new, cleared or read table's id column
    // starts so, and stores its ids only when one of them moves (its block compacts) or a
    // new id does not fit the rule; so the first delete costs as much as any other.
    bool implicit() const {
      if (!ids_column_) return false;
      for (const Block& block : blocks_) {
        if (!block.ids) return false;
      }
      return true;
    }
    void make_implicit() {
      for (Block& block : blocks_) {
        block = Block();
        block.ids = true;
      }
      ids_column_ = true;
    }
    // Appends the id `id` at `pos`, the next slot of the last block.
    void append_id(Position pos, double id) {
      Block& b = blocks_.back();
      if (b.ids) {
        if (id == static_cast<double>(pos + 1)) return;
        store_ids(b, pos >> kShift, pos & kMask);
      }
      b.push(id);
    }
    std::string_view text(Position pos) const { return blocks_[pos >> kShift].text(pos & kMask); }
    Value value(Position pos) const;

    // Opens a new last block; every block but the first gets room for kBlock cells, so a
    // small table stays small.
    void open_block() {
      blocks_.emplace_back();
      if (ids_column_) {
        blocks_.back().ids = true;
        return;
      }
      if (blocks_.size() == 1) return;
      if (numbers_) {
        blocks_.back().wholes.reserve(kBlock);
      } else {
        blocks_.back().near.reserve(kBlock);
      }
    }
    // Appends a cell to the last block.
    void append(double number) { blocks_.back().push(number); }
    void append_whole(std::int32_t number) {
      Block& b = blocks_.back();
      if (b.wide) {
        b.numbers.push_back(number);
      } else {
        b.wholes.push_back(number);
      }
    }
    void append(std::string_view text);
    // Sets the texts of the last block, which holds none: `bytes` laid out as store_text
    // lays them out, each text starting at its offset in `offsets`.
    void fill_texts(std::string_view bytes, const std::vector<std::uint32_t>& offsets);
    void set(Position pos, double number) { blocks_[pos >> kShift].put(pos & kMask, number); }
    void set(Position pos, std::string_view text);
    // Appends `text` with its length prefix to `bytes`; answers where it starts.
    static std::uint32_t store_text(std::string& bytes, std::string_view text);
    // Keeps the slots of block `block` that `dead` (one bit per slot) leaves clear, in order.
    void compact(std::size_t block, std::size_t size, const std::uint64_t* dead);
    void clear() { blocks_.clear(); }

   private:
    void repack(Block& block, std::size_t size, const std::uint64_t* dead) const;
    // Stores the ids of the first `count` slots of block `index`, which held them by rule.
    static void store_ids(Block& block, std::size_t index, std::size_t count);
    bool numbers_;
    bool ids_column_ = false;  // new blocks start storing nothing
    std::vector<Block> blocks_;
  };

  // The slots of one block: how many are in use, and which of them hold a deleted record
  // (a tombstone) until the block is compacted.
  struct Slots {
    std::uint32_t size = 0;
    std::uint32_t dead = 0;
    std::uint64_t dead_bits[kBlock / 64] = {};
    bool is_dead(std::size_t slot) const { return (dead_bits[slot >> 6] >> (slot & 63)) & 1; }
  };

  // For one column, each value that live records hold to their ids in ascending order:
  // the first is the earliest-inserted record. Keys: texts of a text column, numbers of a
  // number column with -0 counted as 0 and NaN left out (it equals nothing). A table of
  // open addressing (linear probing) whose slots hold a key's hash and its first id, and
  // find the key itself through that record's cell, so a unique key costs some 16 bytes;
  // the further ids of a key that several records hold are kept in a list of their own.
  struct KeyIndex {
    struct Slot {
      std::uint32_t hash = 0;
      std::uint32_t first = 0;  // 0: an empty slot
      std::uint32_t more = 0;   // 1 + the list of the further ids, or 0 for none
    };
    std::vector<Slot> slots;
    std::size_t count = 0;  // the keys held
    std::vector<std::vector<std::uint32_t>> lists;
    std::vector<std::uint32_t> free_lists;
  };
  // For one column, the ids of the live records in the order of their cells in that
  // column, equal cells in id order (which is row order); with a group column, ordered
  // by the group column's cell first. Built by the first query that sorts by the column
  // or tests a range of it (grouped: that sorts by it under an equal condition on the
  // group column), and kept in step by every write after that. Cut into chunks of a few
  // hundred ids, so an insert or delete moves a chunk's worth at most and a page is found
  // by walking the chunks' sizes.
  struct OrderedIndex {
    static constexpr std::size_t kChunk = 512;
    int group = -1;  // the group column, or -1
    int column = 0;
    std::vector<std::vector<std::uint32_t>> chunks;
    std::size_t size = 0;
  };
  // The key and ordered indexes of a table, built on the first lookup or query that uses
  // them and kept in step by every write after that. A copied table starts without them
  // and builds its own.
  struct KeyIndexes {
    std::vector<std::unique_ptr<KeyIndex>> by_column;
    std::vector<std::unique_ptr<OrderedIndex>> ordered;
    KeyIndexes() = default;
    KeyIndexes(const KeyIndexes&) {}
    KeyIndexes(KeyIndexes&&) noexcept = default;
    KeyIndexes& operator=(const KeyIndexes&) {
      by_column.clear();
      ordered.clear();
      return *this;
    }
    KeyIndexes& operator=(KeyIndexes&&) noexcept = default;
  };

  // A table's cells, column by column, with the slots of each block; `height` counts the
  // live records.
  struct Cells {
    std::vector<Column> columns;
    std::vector<Slots> blocks;
    std::size_t height = 0;
    mutable KeyIndexes keys;
  };
  // Column name to column number, and the names by column number.
  struct ColumnMap {
    std::map<std::string, int, std::less<>> numbers;
    std::vector<std::string> names;
  };
  // Column name to type name, and whether each column (by number) holds numbers.
  struct TypeMap {
    std::map<std::string, std::string, std::less<>> names;
    std::vector<bool> is_number;
  };
  // Entry id - 1: the record's position, or -1 once the record is deleted. Ids are issued
  // densely, so the next id is the number of entries plus one. Until a record is deleted
  // the id i sits at position i - 1 (blocks fill in order), so the entries are kept in
  // chunks of 128 ids, each that rule until one of its entries departs from it; a delete
  // then lists one chunk at most rather than the whole table.
  class IdIndex {
   public:
    static constexpr std::size_t kChunk = 128;
    IdIndex() = default;
    // The entries of a list, kept as the rule where they are 0, 1, 2 and so on.
    explicit IdIndex(const std::vector<std::int64_t>& positions) : issued_(positions.size()) {
      for (std::size_t i = 0; i < issued_; ++i) {
        if (positions[i] != static_cast<std::int64_t>(i)) set(i, positions[i]);
      }
    }
    std::size_t size() const { return issued_; }
    // Whether any entry departs from the rule.
    bool listed() const { return listed_; }
    std::int64_t operator[](std::size_t i) const {
      const std::size_t c = i / kChunk;
      if (c < chunks_.size() && !chunks_[c].empty()) return chunks_[c][i % kChunk];
      return static_cast<std::int64_t>(i);
    }
    void set(std::size_t i, std::int64_t position) {
      const std::size_t c = i / kChunk;
      if ((c >= chunks_.size() || chunks_[c].empty()) && position == static_cast<std::int64_t>(i)) return;
      list(c)[i % kChunk] = narrow(position);
    }
    void push_back(std::int64_t position) { set(issued_++, position); }
    void clear() { *this = IdIndex(); }

   private:
    std::vector<std::int32_t>& list(std::size_t c) {
      if (chunks_.size() <= c) chunks_.resize(c + 1);
      std::vector<std::int32_t>& chunk = chunks_[c];
      if (chunk.empty()) {
        chunk.resize(kChunk);
        for (std::size_t k = 0; k < kChunk; ++k) chunk[k] = narrow(static_cast<std::int64_t>(c * kChunk + k));
        listed_ = true;
      }
      return chunk;
    }
    // Listed positions take 32 bits: a table past 2^31 rows has run out of memory long before.
    static std::int32_t narrow(std::int64_t position) {
      if (position > INT32_MAX) throw std::length_error("a table passes 2^31 rows");
      return static_cast<std::int32_t>(position);
    }
    std::size_t issued_ = 0;
    bool listed_ = false;
    std::vector<std::vector<std::int32_t>> chunks_;  // empty: the rule
  };

  // The four registry entries of one table; all null for an unknown table.
  template <bool kConst>
  struct Refs {
    template <typename T>
    using Ptr = std::conditional_t<kConst, const T*, T*>;
    Ptr<Cells> cells = nullptr;
    Ptr<ColumnMap> columns = nullptr;
    Ptr<TypeMap> types = nullptr;
    Ptr<IdIndex> index = nullptr;
    explicit operator bool() const { return cells != nullptr; }
  };
  using TableRefs = Refs<false>;
  using ConstTableRefs = Refs<true>;
  TableRefs find_table(std::string_view table);
  ConstTableRefs find_table(std::string_view table) const;
  void register_table(std::string_view table, Cells cells, ColumnMap columns, TypeMap types, IdIndex index);
  // Reads a table file as this store writes it, streaming, straight into the columns:
  // false for anything else (`read_failed` set when the file could not be read at all),
  // which the general JSON reader of lines 2 to 5 then decides and names.
  static bool read_stream(int fd, std::string& name, Cells& cells, ColumnMap& columns, TypeMap& types,
                          IdIndex& index, bool& read_failed);
  static bool read_general(const std::string_view (&lines)[5], Cells& cells, ColumnMap& columns, TypeMap& types,
                           IdIndex& index, std::string& why);
  void reindex_block(const Cells& cells, IdIndex& index, std::size_t block) const;
  // Removes the tombstones of block `block`, and merges the table into full blocks once
  // more than half of its blocks' room is empty.
  void compact_block(Cells& cells, IdIndex& index, std::size_t block);
  void compact_all(Cells& cells, IdIndex& index);
  // The key index of column `column`, built now if it was not.
  const KeyIndex& key_index(const Cells& cells, const IdIndex& index, std::size_t column) const;
  // The ordered index of `column` grouped by `group` (or -1), built now if it was not.
  const OrderedIndex& ordered_index(const Cells& cells, const IdIndex& index, int group, int column) const;
  static void ordered_add(OrderedIndex& ordered, const Cells& cells, const IdIndex& index, std::uint32_t id);
  static void ordered_remove(OrderedIndex& ordered, const Cells& cells, const IdIndex& index, std::uint32_t id);
  // Answers a query through an index when one fits it: false when none does.
  bool find_indexed(const Cells& cells, const IdIndex& index, int cond_column, ConditionOp cond_script,
                    const std::vector<std::string>& args, int sort_column, bool ascending, double skip, double most,
                    std::vector<Position>& rows) const;
  static void index_add(KeyIndex& keys, const Column& column, const IdIndex& index, Position pos, double id);
  static void index_remove(KeyIndex& keys, const Column& column, const IdIndex& index, Position pos, double id);

  Registry<Cells> _db_tables;
  Registry<ColumnMap> _db_column_names;
  Registry<TypeMap> _db_types;
  Registry<IdIndex> _db_indexes;
  mutable std::string last_error_;

  // The entries of the table looked up last, since most calls name the same table as
  // the one before. They point into this store's registries: a copy starts without
  // them, and moving the registries away drops them on both sides.
  struct LastTable {
    std::string name;
    TableRefs refs;
    LastTable() = default;
    LastTable(const LastTable&) {}
    LastTable(LastTable&& other) noexcept { other.refs = TableRefs(); }
    LastTable& operator=(const LastTable&) {
      refs = TableRefs();
      return *this;
    }
    LastTable& operator=(LastTable&& other) noexcept {
      refs = TableRefs();
      other.refs = TableRefs();
      return *this;
    }
  };
  mutable LastTable last_table_;
};

}  // namespace tarot

#endif  // TAROT_TABLE_STORE_TABLE_STORE_H_
