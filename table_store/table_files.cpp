// Table files (five lines: the name, then four lines of JSON) and CSV exchange.

#include <algorithm>
#include <charconv>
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
  // The cast to unsigned matters where plain char is signed: a byte such as 0xC3 would otherwise
  // compare as a negative number and miss the ranges below.
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  // Leads 0xC0 and 0xC1 are left out because they could only spell ASCII in two bytes, an overlong
  // form; 0x80 to 0xBF are continuation bytes and cannot start a sequence.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 followed by less than A0 would encode a code point under U+0800, which belongs in two
    // bytes.
    if (lead == 0xE0) low = 0xA0;
    // ED followed by A0 or more would encode a surrogate, U+D800 to U+DFFF.
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // The same overlong rule for four bytes: F0 below 90 would be a code point under U+10000. The
    // F4 limit that follows keeps the result at or below U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size test has to come first. Since length is at least 2 here, passing it makes byte(i + 1)
  // and the later bytes readable.
  if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

// Bytes that stand for themselves in a JSON string: ASCII but controls, '"' and '\\'.
struct PlainBytes {
  bool plain[256] = {};
  constexpr PlainBytes() {
    // Bytes from 0x80 up stay false, so both users of the table stop at them and hand them to
    // utf8_length. 0x7F counts as plain, since JSON does not require it to be escaped.
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
  }
  // Without the cast a signed char above 0x7F would become a negative index.
  bool operator()(char c) const { return plain[static_cast<unsigned char>(c)]; }
};
constexpr PlainBytes kPlain;

// Appends `text` as a JSON string; false when it is not valid UTF-8.
bool append_json_string(std::string& out, std::string_view text) {
  // On failure `out` keeps the opening quote and whatever was already appended, so a caller must
  // drop the buffer, as db_table_write does by returning before it writes.
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    std::size_t plain = i;  // a run that needs no escaping goes in whole
    while (plain < text.size() && kPlain(text[plain])) ++plain;
    out.append(text.substr(i, plain - i));
    i = plain;
    // The plain run may end with the text itself; without this test the next line would read one
    // past the end.
    if (i == text.size()) break;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      std::size_t length = utf8_length(text, i);
      if (length == 0) return false;
      // A valid multi-byte sequence goes in unescaped, and `i` skips all its bytes so that no
      // continuation byte is taken for a lead.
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
  // Whole numbers of up to 15 digits, ids among them, as 64-bit integers: the digits
  // number_to_text gives, found faster. It writes -0 with its sign.
  if (number == std::floor(number) && std::fabs(number) < 1e15 && !(number == 0 && std::signbit(number))) {
    // Neither special value gets here: NaN is not equal to its floor, and an infinity fails the
    // 1e15 test. What is left converts to a 64-bit integer exactly, and 24 characters hold 15
    // digits and a sign with room to spare.
    char digits[24];
    auto r = std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(number));
    out.append(digits, r.ptr);
    return;
  }
  // Fractions, whole numbers from 1e15 up and -0 come through here along with the infinities and
  // NaN, which this test splits off.
  if (std::isfinite(number)) {
    out += number_to_text(number);  // plain digits or the shortest form: valid JSON
  } else {
    // Both readers accept just inf, -inf and nan inside this object, so number_to_text must go on
    // giving those spellings for a saved table to be readable.
    out += "{\"number\":\"" + number_to_text(number) + "\"}";
  }
}

// Reads a JSON array of arrays of values (numbers, texts, or {"number":"inf"} and the
// like) into one list of values per inner array. Anything else stops it.
class ArraysReader : public nlohmann::json_sax<json> {
 public:
  // An inner array adds its list when it opens, so arrays.back() is the list being filled whenever
  // depth_ is 2.
  std::vector<std::vector<Value>> arrays;

  bool null() override { return false; }
  bool boolean(bool) override { return false; }
  // Integers become doubles, the one numeric kind a Value has here, so those beyond 2^53 may be
  // rounded to a neighbouring double.
  bool number_integer(number_integer_t n) override { return add_number(static_cast<double>(n)); }
  bool number_unsigned(number_unsigned_t n) override { return add_number(static_cast<double>(n)); }
  bool number_float(number_float_t n, const string_t&) override { return add_number(n); }
  bool string(string_t& s) override {
    // Outside an object a string is a text cell, which is allowed in an inner array alone. Inside
    // one it must be the special number's name.
    if (!in_object_) {
      if (depth_ != 2) return false;
      // The parser hands its string over by reference, so moving it out saves a copy for each text
      // cell. The in_place_type tag names the string alternative explicitly.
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
    // An object may stand where a cell may, directly in an inner array. The flags are reset here
    // because they still describe the previous object.
    if (depth_ != 2 || in_object_) return false;
    in_object_ = true;
    has_key_ = has_number_ = false;
    return true;
  }
  bool key(string_t& k) override {
    // A second key is refused even when it is again "number", so one object can yield no more than
    // one cell.
    if (has_key_ || k != "number") return false;
    has_key_ = true;
    return true;
  }
  bool end_object() override {
    // This refuses the empty object {}, which reaches its end without a key or a value.
    if (!has_number_) return false;
    in_object_ = false;
    arrays.back().emplace_back(number_);
    return true;
  }
  bool start_array(std::size_t) override {
    // A third level of nesting stops the parse, and so does an array used as the value of
    // "number".
    if (in_object_ || depth_ >= 2) return false;
    // For [[1],[2]] the outer bracket takes depth_ to 1 and adds nothing; the two inner ones take
    // it to 2 and add a list each.
    if (++depth_ == 2) arrays.emplace_back();
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  // Answering false makes sax_parse return false, so malformed JSON ends in the same plain failure
  // as a cell of the wrong shape.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool add_number(double number) {
    // A number inside an object is refused: {"number":5} is not a second way to write 5.
    if (depth_ != 2 || in_object_) return false;
    arrays.back().emplace_back(number);
    return true;
  }
  // 0 outside any array, 1 in the outer array, 2 in an inner one, where cells belong.
  int depth_ = 0;
  bool in_object_ = false, has_key_ = false, has_number_ = false;
  double number_ = 0;
};

bool read_arrays(std::string_view line, std::vector<std::vector<Value>>& arrays) {
  ArraysReader reader;
  // The caller's `arrays` is replaced only after the whole line has parsed. sax_parse also refuses
  // anything but white space after the closing bracket.
  if (!json::sax_parse(line, &reader)) return false;
  arrays = std::move(reader.arrays);
  return true;
}

// A number that is whole and within [low, high].
bool whole_in(const Value& v, double low, double high, std::int64_t& out) {
  const double* d = std::get_if<double>(&v);
  // The range test is written as a negation so that NaN, for which both comparisons are false, is
  // refused. It also comes before the cast below, which is defined only for values that fit. With
  // bounds 0 and 3, the value 2 passes while 2.5 and 4 do not.
  if (!d || !(*d >= low && *d <= high) || *d != std::floor(*d)) return false;
  out = static_cast<std::int64_t>(*d);
  return true;
}

bool read_file(const std::string& path, std::string& content, std::string& error) {
  std::error_code ec;
  // Some platforms let a directory be opened as a stream and fail later with a misleading size or
  // read error. The error_code form does not throw; for a missing path it answers false and the
  // open below reports the problem.
  if (std::filesystem::is_directory(path, ec)) {
    error = path + " is a directory";
    return false;
  }
  // Opening at the end makes tellg give the size. Binary mode keeps that size equal to the number
  // of bytes read, with no line-end translation.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  const std::streamoff size = in.tellg();
  in.seekg(0);
  // A failed tellg gives -1, which must not reach resize as a huge unsigned number; the next test
  // then reports it. An empty file reads zero bytes and succeeds.
  content.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
  if (size < 0 || !in.read(content.data(), static_cast<std::streamsize>(content.size()))) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

}  // namespace

// Builds the complete file in memory and hands it over in one call at the end, so a bad name or
// invalid text is reported before anything at `path` is touched.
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
  const Cells& cells = *t.cells;
  const IdIndex& index = *t.index;

  // One buffer for the whole file, reserved from the sizes of the cells.
  std::size_t estimate = table.size() + 64 + index.size() * 16;
  for (const Column& column : cells.columns) {
    estimate += 16;
    for (const Column::Block& block : column.blocks()) {
      // Only a guess at the output size: eight characters per number, and for texts the bytes in
      // use plus two quotes each. Escapes or long numbers can exceed it, and then the string
      // simply grows.
      estimate += column.numbers() ? (block.numbers.size() + block.wholes.size()) * 8 : block.bytes.size() - block.garbage + block.text_count() * 2;
    }
  }
  std::string content;
  content.reserve(estimate);
  content += table;
  content += '\n';
  char digits[32];
  auto append_whole = [&](std::int64_t n) {
    auto r = std::to_chars(digits, digits + sizeof digits, n);
    content.append(digits, r.ptr);
  };
  // dump() throws a json::exception when a column or type name is not valid UTF-8. Cell texts do
  // not throw; append_json_string reports them by its result.
  try {
    json columns = json::object();
    for (const auto& [name, number] : t.columns->numbers) columns[name] = number;
    content += columns.dump();
    content += '\n';

    // Line 3: the live cells of each column in row order; line 4: each id's row among them.
    content += '[';
    for (std::size_t c = 0; c < cells.columns.size(); ++c) {
      const Column& column = cells.columns[c];
      content += c == 0 ? "[" : ",[";
      bool first = true;
      for (std::size_t b = 0; b < cells.blocks.size(); ++b) {
        const Slots& slots = cells.blocks[b];
        const Column::Block& block = column.blocks()[b];
        for (std::size_t i = 0; i < slots.size; ++i) {
          // The count of dead slots is tested first so that a block without deletes does not have
          // its bitmap read.
          if (slots.dead != 0 && slots.is_dead(i)) continue;
          if (!first) content += ',';
          first = false;
          if (column.numbers()) {
            // The cell is read through its position, not from the block's storage, because an
            // implicit id column derives its ids from positions.
            append_json_number(content, column.number((b << kShift) | i));
          } else if (!append_json_string(content, block.text(i))) {
            last_error_ = not_utf8;
            return false;
          }
        }
      }
      content += ']';
    }
    content += "]\n[";
    // One entry per id ever issued, deleted ones included. Those no live row claims below stay -1,
    // which keeps their ids from being issued again after a reload.
    std::vector<std::int64_t> rows(index.size(), -1);
    std::int64_t row = 0;
    for (std::size_t b = 0; b < cells.blocks.size(); ++b) {
      const Slots& slots = cells.blocks[b];
      for (std::size_t i = 0; i < slots.size; ++i) {
        if (slots.dead == 0 || !slots.is_dead(i)) {
          rows[static_cast<std::size_t>(cells.columns[0].number((b << kShift) | i)) - 1] = row++;
        }
      }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      content += i == 0 ? "[" : ",[";
      append_whole(static_cast<std::int64_t>(i + 1));
      content += ',';
      append_whole(rows[i]);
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

namespace {

// A reader of lines 3 and 4 as this store writes them: no white space, the escapes that
// JSON has, numbers as JSON writes them. It answers false on anything else, and the
// general reader then decides; so what reads, and every failure, is as it always was.
class FastLine {
 public:
  // Keeps pointers into the line, so the text it was made from must outlive it.
  explicit FastLine(std::string_view line) : p_(line.data()), end_(line.data() + line.size()) {}

  bool at_end() const { return p_ == end_; }
  bool take(char c) {
    // A mismatch leaves the position alone, which lets callers try one character and then another,
    // as with ']' before the first cell.
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }
  bool peek(char c) const { return p_ != end_ && *p_ == c; }

  // A JSON number, read as the general reader does: an integer through 64-bit integers
  // (so "-0" is 0), anything else as the nearest double.
  bool number(double& out) {
    // The scan runs on `q`, and p_ moves only once the number has been converted.
    const char* start = p_;
    const char* q = p_;
    if (q != end_ && *q == '-') ++q;
    if (q == end_) return false;
    // A leading zero ends the integer part. For "01" the number read is 0, and the caller then
    // finds '1' where it wants a comma or bracket and gives up.
    if (*q == '0') {
      ++q;
    } else if (*q >= '1' && *q <= '9') {
      while (q != end_ && *q >= '0' && *q <= '9') ++q;
    } else {
      return false;
    }
    bool integer = true;
    if (q != end_ && *q == '.') {
      integer = false;
      ++q;
      if (q == end_ || *q < '0' || *q > '9') return false;
      while (q != end_ && *q >= '0' && *q <= '9') ++q;
    }
    if (q != end_ && (*q == 'e' || *q == 'E')) {
      integer = false;
      ++q;
      if (q != end_ && (*q == '+' || *q == '-')) ++q;
      if (q == end_ || *q < '0' || *q > '9') return false;
      while (q != end_ && *q >= '0' && *q <= '9') ++q;
    }
    // Eighteen characters, sign included, are sure to fit in 64 bits, whose limit has 19 digits.
    // Longer integers are read straight to the nearest double, the same value a 64-bit integer
    // would round to.
    if (integer && q - start <= 18) {
      std::int64_t n = 0;
      if (std::from_chars(start, q, n).ptr != q) return false;
      out = static_cast<double>(n);
    } else {
      auto [ptr, ec] = std::from_chars(start, q, out);
      // A number outside the range of double, such as 1e999, is an error here, so the general
      // reader decides about it.
      if (ptr != q || ec != std::errc()) return false;
    }
    p_ = q;
    return true;
  }

  // A number cell: a JSON number, or one of the three objects for inf, -inf and nan.
  bool number_cell(double& out) {
    if (!peek('{')) return number(out);
    static constexpr std::string_view kForms[] = {R"({"number":"inf"})", R"({"number":"-inf"})",
                                                  R"({"number":"nan"})"};
    static const double kValues[] = {std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN()};
    const std::string_view rest(p_, static_cast<std::size_t>(end_ - p_));
    for (std::size_t k = 0; k < 3; ++k) {
      // substr stops at the end of the line, so a cut-off form compares unequal and nothing is
      // read past the end.
      if (rest.substr(0, kForms[k].size()) == kForms[k]) {
        out = kValues[k];
        p_ += kForms[k].size();
        return true;
      }
    }
    return false;
  }

  // A JSON string, its text appended to the last block of `column`: bytes without escapes
  // go straight from the line, others through `scratch`.
  template <typename Column>
  bool text(Column& column, std::string& scratch) {
    if (!take('"')) return false;
    // `run` marks the first byte not yet copied to `scratch`. If the closing quote comes before
    // any escape or non-ASCII byte, it is simply the start of the text.
    const char* run = p_;
    bool escaped = false;
    while (true) {
      if (p_ == end_) return false;
      if (kPlain(*p_)) {
        ++p_;
        continue;
      }
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') break;
      // A raw control character is not allowed in a JSON string.
      if (c < 0x20) return false;
      if (!escaped) {
        // The first interruption assigns, which discards the text of an earlier cell; later ones
        // append. `escaped` is therefore also set by valid non-ASCII bytes, not just by
        // backslashes.
        scratch.assign(run, p_);
        escaped = true;
      } else {
        scratch.append(run, p_);
      }
      if (c >= 0x80) {
        const std::string_view rest(p_, static_cast<std::size_t>(end_ - p_));
        const std::size_t length = utf8_length(rest, 0);
        if (length == 0) return false;
        scratch.append(p_, length);
        p_ += length;
      } else if (!escape(scratch)) {
        return false;
      }
      // What was just handled is already in `scratch`, so the next run starts behind it.
      run = p_;
    }
    if (escaped) {
      scratch.append(run, p_);
      column.append(std::string_view(scratch));
    } else {
      // The view points into the line; that is enough because store_text copies the bytes into the
      // block.
      column.append(std::string_view(run, static_cast<std::size_t>(p_ - run)));
    }
    ++p_;  // the closing quote
    return true;
  }

 private:
  // The escape at p_ (a backslash), appended to `out`. Surrogate pairs are left to the
  // general reader.
  bool escape(std::string& out) {
    ++p_;
    if (p_ == end_) return false;
    const char c = *p_++;
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    // Checked once for all four hex digits, so the loop can advance without testing for the end.
    if (end_ - p_ < 4) return false;
    unsigned code = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = *p_++;
      code <<= 4;
      if (h >= '0' && h <= '9') code |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f') code |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') code |= static_cast<unsigned>(h - 'A' + 10);
      else return false;
    }
    if (code >= 0xD800 && code <= 0xDFFF) return false;
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return true;
  }

  const char* p_;
  const char* end_;
};

}  // namespace

bool TableStore::db_table_read(const std::string& path) {
  last_error_.clear();
  std::string content;
  if (!read_file(path, content, last_error_)) return false;
  auto fail = [&](const std::string& why) {
    last_error_ = path + ": " + why;
    return false;
  };

  // The views in `lines` point into `content`, which must stay unchanged until the table has been
  // registered, since the name is one of them.
  std::string_view rest = content;
  std::string_view lines[5];
  for (int i = 0; i < 4; ++i) {
    std::size_t end = rest.find('\n');
    // The last piece has no line feed after it, so finding the end of i lines means there are i +
    // 1: a file with two line feeds is reported as having 3.
    if (end == std::string_view::npos) return fail("has " + std::to_string(i + 1) + " lines, not 5");
    lines[i] = rest.substr(0, end);
    rest.remove_prefix(end + 1);
  }
  lines[4] = rest;
  std::string_view name = lines[0];
  if (!name.empty() && name.back() == '\r') name.remove_suffix(1);

  Cells cells;
  ColumnMap columns;
  TypeMap types;
  IdIndex index;
  std::string why;
  // The fast reader may leave its arguments half filled; read_general clears the cells and maps
  // before it starts. Only the general reader supplies the reason for a failure.
  if (!read_fast(lines, cells, columns, types, index) && !read_general(lines, cells, columns, types, index, why)) {
    return fail(why);
  }
  // An existing table of this name is dropped only now, so a file that cannot be read leaves it as
  // it was.
  db_table_delete(name);
  register_table(name, std::move(cells), std::move(columns), std::move(types), std::move(index));
  return true;
}

namespace {

// Line 2: every column name with a distinct number from 0, `id` being 0. Line 5: a type
// for each column and no other; `id` holds numbers.
template <typename ColumnMap, typename TypeMap>
bool read_maps(const json& column_json, const json& type_json, ColumnMap& columns, TypeMap& types,
               std::string& why) {
  // The comma sets the reason and then returns false. Refusing an empty map also keeps `width - 1`
  // below from wrapping around.
  if (!column_json.is_object() || column_json.empty()) return why = "line 2 is not a map of columns", false;
  const std::size_t width = column_json.size();
  columns.names.resize(width);
  std::vector<bool> numbered(width, false);
  for (const auto& [column, number_json] : column_json.items()) {
    std::int64_t number;
    // As many distinct numbers as there are columns, all from 0 to width - 1, must fill the range,
    // so `names` ends up without gaps. The range test precedes the lookup in `numbered`, which it
    // keeps in bounds.
    if (!number_json.is_number() || !whole_in(number_json.template get<double>(), 0, static_cast<double>(width - 1), number) ||
        numbered[number]) {
      return why = "line 2: column \"" + column + "\" has a bad number", false;
    }
    numbered[number] = true;
    columns.names[number] = column;
    columns.numbers.emplace(column, static_cast<int>(number));
  }
  if (columns.names[0] != "id") return why = "line 2: column 0 is not id", false;

  // Equal counts, together with the test below that each name is a known column, mean that no
  // column is left without a type.
  if (!type_json.is_object() || type_json.size() != width) {
    return why = "line 5 does not give one type per column", false;
  }
  types.is_number.resize(width);
  for (const auto& [column, type] : type_json.items()) {
    auto it = columns.numbers.find(column);
    if (it == columns.numbers.end() || !type.is_string()) return why = "line 5: bad type for \"" + column + "\"", false;
    const std::string& type_name = type.template get_ref<const std::string&>();
    // Only the exact text "real" makes a number column; a column of any other type holds text. The
    // type's own name is kept so that it can be written back.
    types.is_number[it->second] = type_name == "real";
    types.names.emplace(column, type_name);
  }
  if (!types.is_number[0]) return why = "line 5: id is not a number column", false;
  return true;
}

// Line 4: ids 1 to n, each once, mapped to the row that holds it, or to -1. A pair that is
// not two numbers comes as NaNs.
template <typename Cells, typename IdIndex>
bool read_index(const std::vector<std::pair<double, double>>& pairs, Cells& cells, IdIndex& id_index,
                std::string& why) {
  const std::size_t issued = pairs.size();
  // -2 marks an id not yet seen, distinct from -1, which is a valid entry for a deleted record.
  std::vector<std::int64_t> index(issued, -2);
  std::size_t live = 0;
  for (std::size_t k = 0; k < issued; ++k) {
    std::int64_t id, row;
    // The order of the tests matters: `id` is set and in range before it indexes the list. NaN
    // fails whole_in, so malformed pairs end here too.
    if (!whole_in(pairs[k].first, 1, static_cast<double>(issued), id) || index[id - 1] != -2 ||
        !whole_in(pairs[k].second, -1, static_cast<double>(cells.height) - 1, row)) {
      return why = "line 4: entry " + std::to_string(k + 1) + " is not an unused id and its row", false;
    }
    if (row >= 0) {
      // A file's rows fill whole blocks, so a row is its own position.
      if (cells.columns[0].number(static_cast<std::size_t>(row)) != static_cast<double>(id)) {
        return why = "line 4: id " + std::to_string(id) + " does not match its row", false;
      }
      ++live;
    }
    index[id - 1] = row;
  }
  if (live != cells.height) return why = "line 4: not every row has its id", false;
  id_index = IdIndex(index);
  // When the index need not list positions, the id column need not store ids either: they follow
  // from the positions until the first delete.
  if (!id_index.listed()) cells.columns[0].make_implicit();
  return true;
}

// The slots of a table whose `height` rows fill whole blocks from the first.
template <typename Cells>
void fill_slots(Cells& cells, std::size_t height, std::size_t block) {
  cells.height = height;
  // Rounds up. If a block held 4 rows, a height of 10 would give (10 + 3) / 4 = 3 blocks of 4, 4
  // and 2; a height of 0 gives none.
  cells.blocks.resize((height + block - 1) / block);
  for (std::size_t b = 0; b < cells.blocks.size(); ++b) {
    cells.blocks[b].size = static_cast<std::uint32_t>(std::min(block, height - b * block));
  }
}

}  // namespace

bool TableStore::read_fast(const std::string_view (&lines)[5], Cells& cells, ColumnMap& columns, TypeMap& types,
                           IdIndex& index) {
  // With exceptions switched off, bad JSON comes back as a discarded value, which is tested below.
  const json column_json = json::parse(lines[1], nullptr, false);
  const json type_json = json::parse(lines[4], nullptr, false);
  std::string why;
  if (column_json.is_discarded() || type_json.is_discarded() ||
      !read_maps(column_json, type_json, columns, types, why)) {
    return false;
  }
  const std::size_t width = columns.names.size();

  FastLine line3(lines[2]);
  std::string scratch;
  std::size_t height = 0;
  if (!line3.take('[')) return false;
  for (std::size_t c = 0; c < width; ++c) {
    if ((c > 0 && !line3.take(',')) || !line3.take('[')) return false;
    Column& column = cells.columns.emplace_back(types.is_number[c]);
    std::size_t count = 0;
    if (!line3.take(']')) {
      do {
        // A block is opened at cells 0, kBlock, 2 * kBlock and so on, the same division fill_slots
        // makes afterwards. Appending needs an open block.
        if (count % kBlock == 0) column.open_block();
        if (column.numbers()) {
          double x;
          if (!line3.number_cell(x)) return false;
          column.append(x);
        } else if (!line3.text(column, scratch)) {
          return false;
        }
        ++count;
      } while (line3.take(','));
      if (!line3.take(']')) return false;
    }
    // The first column sets the height that the others must match.
    if (c == 0) height = count;
    if (count != height) return false;
  }
  if (!line3.take(']') || !line3.at_end()) return false;
  // Must precede read_index, which checks rows against the height.
  fill_slots(cells, height, kBlock);

  FastLine line4(lines[3]);
  std::vector<std::pair<double, double>> pairs;
  if (!line4.take('[')) return false;
  if (!line4.take(']')) {
    do {
      double id, row;
      if (!line4.take('[') || !line4.number(id) || !line4.take(',') || !line4.number(row) || !line4.take(']')) {
        return false;
      }
      pairs.emplace_back(id, row);
    } while (line4.take(','));
    if (!line4.take(']')) return false;
  }
  if (!line4.at_end()) return false;
  // The reason is dropped: after a false answer the general reader goes over the same lines and
  // words its own.
  return read_index(pairs, cells, index, why);
}

bool TableStore::read_general(const std::string_view (&lines)[5], Cells& cells, ColumnMap& columns, TypeMap& types,
                              IdIndex& index, std::string& why) {
  // Clears what a failed fast read left behind, or the columns would be appended twice. The index
  // needs no reset, since read_index assigns it only after its checks have passed.
  cells = Cells();
  columns = ColumnMap();
  types = TypeMap();
  const json column_json = json::parse(lines[1], nullptr, false);
  if (column_json.is_discarded()) return why = "line 2 is not valid JSON", false;
  std::vector<std::vector<Value>> cell_arrays;
  if (!read_arrays(lines[2], cell_arrays)) return why = "line 3 is not an array of columns of cells", false;
  std::vector<std::vector<Value>> index_arrays;
  if (!read_arrays(lines[3], index_arrays)) return why = "line 4 is not an array of pairs of id and row", false;
  const json type_json = json::parse(lines[4], nullptr, false);
  if (type_json.is_discarded()) return why = "line 5 is not valid JSON", false;
  if (!read_maps(column_json, type_json, columns, types, why)) return false;
  const std::size_t width = columns.names.size();

  // Line 3: one array per column, all of one length, each cell of its column's kind.
  if (cell_arrays.size() != width) return why = "line 3 does not hold one array per column", false;
  // read_maps refuses an empty map, so there is a first column.
  const std::size_t height = cell_arrays[0].size();
  for (std::size_t c = 0; c < width; ++c) {
    if (cell_arrays[c].size() != height) return why = "line 3: columns differ in length", false;
    Column& column = cells.columns.emplace_back(types.is_number[c]);
    for (std::size_t r = 0; r < height; ++r) {
      const Value& cell = cell_arrays[c][r];
      if (std::holds_alternative<double>(cell) != types.is_number[c]) {
        return why = "line 3: a cell of column \"" + columns.names[c] + "\" is not of its type", false;
      }
      if (r % kBlock == 0) column.open_block();
      if (const auto* text = std::get_if<std::string>(&cell)) {
        column.append(std::string_view(*text));
      } else {
        column.append(std::get<double>(cell));
      }
    }
  }
  fill_slots(cells, height, kBlock);

  std::vector<std::pair<double, double>> pairs;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const std::vector<Value>& entry : index_arrays) {
    // An entry that is not two values long gives NaN for both, and a text gives NaN for its own
    // half. read_index then refuses the pair and can still name its place in the line.
    const double* id = entry.size() == 2 ? std::get_if<double>(&entry[0]) : nullptr;
    const double* row = entry.size() == 2 ? std::get_if<double>(&entry[1]) : nullptr;
    pairs.emplace_back(id ? *id : nan, row ? *row : nan);
  }
  return read_index(pairs, cells, index, why);
}

bool TableStore::db_table_to_csv(std::string_view table, const std::string& path, std::string_view sep) const {
  last_error_.clear();
  ConstTableRefs t = find_table(table);
  if (!t) {
    last_error_ = "no table named \"" + std::string(table) + "\"";
    return false;
  }
  std::string content;
  const Cells& cells = *t.cells;
  // One row is filled again for each line. It covers all columns, id first, and no heading line is
  // written.
  std::vector<Value> row(cells.columns.size());
  for (std::size_t b = 0; b < cells.blocks.size(); ++b) {
    for (std::size_t i = 0; i < cells.blocks[b].size; ++i) {
      if (cells.blocks[b].is_dead(i)) continue;
      for (std::size_t c = 0; c < row.size(); ++c) row[c] = cells.columns[c].value((b << kShift) | i);
      content += csv_compose_line(row, sep);
      content += '\n';
    }
  }
  return write_file_whole(path, content, last_error_);
}

bool TableStore::db_record_insert_csv(std::string_view table, const std::string& path, char sep) {
  last_error_.clear();
  // Checked up front because the result of db_record_insert, -1 for a missing table, is not looked
  // at in the loop.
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
    // The last line may lack a line feed; then everything is consumed and the loop ends.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (sep == ',') {
      one[0] = std::string(line);
    } else {
      // db_record_insert splits at commas, so a line with another separator is parsed and composed
      // anew. The first field goes to the column after id, as the id is given by the insert.
      std::vector<std::string> fields = csv_parse_line(line, sep);
      one[0] = csv_compose_line(std::vector<Value>(fields.begin(), fields.end()), ",");
    }
    db_record_insert(table, one);
  }
  return true;
}

}  // namespace tarot
