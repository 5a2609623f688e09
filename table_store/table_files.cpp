// Table files (five lines: the name, then four lines of JSON) and CSV exchange.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include "files/whole_file.h"
#include "table_store/table_store.h"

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

// Texts are checked kScan bytes at a time: how many of the kScan bytes at `p` are plain,
// up to the first that is not; kScan when all of them are.
#if defined(__SSE2__)
constexpr std::ptrdiff_t kScan = 16;
std::size_t plain_in_scan(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Signed, the bytes above 0x7F are below 0x20 too.
  const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))),
                                       _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
  const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(special));
  return mask ? static_cast<std::size_t>(__builtin_ctz(mask)) : 16;
}
#else
// The bytes of `v`, eight read from memory, that do not stand for themselves in a JSON
// string (controls, '"', '\\' and those above 0x7F), as the high bit of each. A borrow
// can mark a byte after a marked one by mistake, never one before, so the first mark is
// always right, and only the first is used.
std::uint64_t special_bytes(std::uint64_t v) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
  auto has_zero = [](std::uint64_t w) { return (w - kOnes) & ~w & kHighs; };
  return (v & kHighs) | ((v - kOnes * 0x20) & ~v & kHighs) | has_zero(v ^ (kOnes * '"')) | has_zero(v ^ (kOnes * '\\'));
}

constexpr std::ptrdiff_t kScan = 8;
std::size_t plain_in_scan(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  const std::uint64_t special = special_bytes(v);
  if (!special) return 8;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return static_cast<std::size_t>(__builtin_ctzll(special)) / 8;  // the first byte's mark is the lowest
#else
  return 0;  // the caller goes on byte by byte
#endif
}
#endif

// The length of the run of plain bytes at the start of [p, end): kScan bytes at a time,
// and the last few byte by byte.
std::size_t plain_run(const char* p, const char* end) {
  const char* start = p;
  while (end - p >= kScan) {
    const std::size_t plain = plain_in_scan(p);
    p += plain;
    if (plain < static_cast<std::size_t>(kScan)) break;
  }
  while (p != end && kPlain(*p)) ++p;
  return static_cast<std::size_t>(p - start);
}

// Appends `text` as a JSON string; false when it is not valid UTF-8.
bool append_json_string(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    std::size_t plain = i;  // a run that needs no escaping goes in whole
    plain += plain_run(text.data() + plain, text.data() + text.size());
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

// The longest text that put_json_string takes: its JSON form, at most six bytes a byte,
// the quotes and a few more, fits FileSink::kRoom. Longer ones go through append_json_string.
constexpr std::size_t kLongestPut = 8190;

// Writes `text` as a JSON string at `out`, which has room for 6 * text.size() + 18 bytes:
// the end of what it wrote, or nullptr when the text is not valid UTF-8. The bytes up to
// `readable` (at least the text's end) may be read: plain runs are copied kScan bytes at
// a time as they are checked, the last ones too where the bytes after the text allow, so
// a few bytes past what is kept may be written.
char* put_json_string(char* out, std::string_view text, const char* readable) {
  static const char kHex[] = "0123456789abcdef";
  const char* p = text.data();
  const char* const end = p + text.size();
  *out++ = '"';
  while (true) {
    while (readable - p >= kScan) {
      std::memcpy(out, p, kScan);
      const std::size_t plain = plain_in_scan(p);
      if (plain >= static_cast<std::size_t>(end - p)) {
        out += end - p;
        p = end;
        break;
      }
      out += plain;
      p += plain;
      if (plain < static_cast<std::size_t>(kScan)) break;
    }
    while (p != end && kPlain(*p)) *out++ = *p++;
    if (p == end) break;
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x80) {
      const std::size_t length = utf8_length(std::string_view(p, static_cast<std::size_t>(end - p)), 0);
      if (length == 0) return nullptr;
      std::memcpy(out, p, length);
      out += length;
      p += length;
      continue;
    }
    *out++ = '\\';
    switch (c) {
      case '"': *out++ = '"'; break;
      case '\\': *out++ = '\\'; break;
      case '\n': *out++ = 'n'; break;
      case '\r': *out++ = 'r'; break;
      case '\t': *out++ = 't'; break;
      default:  // the other controls
        std::memcpy(out, "u00", 3);
        out[3] = kHex[c >> 4];
        out[4] = kHex[c & 0xF];
        out += 5;
    }
    ++p;
  }
  *out++ = '"';
  return out;
}

// The most bytes that put_json_number writes: a whole double in plain digits takes at
// most 310 characters.
constexpr std::size_t kLongestNumber = 400;

// Writes `number` as JSON at `out`, which has room for kLongestNumber bytes; the end of
// what it wrote. JSON has no infinities or NaN; such a number is written as
// {"number":"inf"}. Others as number_to_text writes them (plain digits when whole, else
// the shortest form), which is valid JSON.
char* put_json_number(char* out, double number) {
  // Whole numbers of up to 15 digits, ids among them, through 64-bit integers: the same
  // digits, found faster. They write -0 with its sign, as the fixed form does.
  if (number == std::floor(number) && std::fabs(number) < 1e15 && !(number == 0 && std::signbit(number))) {
    return std::to_chars(out, out + kLongestNumber, static_cast<std::int64_t>(number)).ptr;
  }
  if (!std::isfinite(number)) {
    const std::string form = "{\"number\":\"" + number_to_text(number) + "\"}";
    std::memcpy(out, form.data(), form.size());
    return out + form.size();
  }
  if (number == std::floor(number)) return std::to_chars(out, out + kLongestNumber, number, std::chars_format::fixed).ptr;
  return std::to_chars(out, out + kLongestNumber, number).ptr;
}

// A count kept as its decimal digits and stepped by one, for the runs of consecutive
// numbers in a table file (the ids, and the ids and rows of line 4): stepping and copying
// the digits costs less than formatting or parsing each number afresh. The digits end at
// kEnd, with '0's before them, so a carry past the first digit just makes it a '1'; the
// kEnd + 16 bytes allow 16 to be read from the first digit of any count. The last digit
// is kept apart and the others change once in ten steps, so the digits are seldom read
// just after being written.
class DecimalCounter {
 public:
  explicit DecimalCounter(std::uint64_t value) {
    std::memset(digits_, '0', sizeof digits_);
    char text[24];
    const char* end = std::to_chars(text, text + sizeof text, value).ptr;
    const auto length = static_cast<std::size_t>(end - text);
    first_ = kEnd - length;
    std::memcpy(digits_ + first_, text, length);
    last_ = digits_[kEnd - 1];
  }
  void step() {
    if (last_ != '9') {
      ++last_;
      return;
    }
    last_ = '0';
    std::size_t k = kEnd - 2;
    while (digits_[k] == '9') digits_[k--] = '0';
    ++digits_[k];
    if (k < first_) first_ = k;
  }
  std::size_t size() const { return kEnd - first_; }
  // Writes the digits at `out`, which has room for 16 bytes past them: the end of what it wrote.
  char* put(char* out) const {
    const std::size_t length = size();
    std::memcpy(out, digits_ + first_, 16);
    if (length > 16) std::memcpy(out + 16, digits_ + first_ + 16, length - 16);
    out[length - 1] = last_;
    return out + length;
  }
  // Whether `p`, with 16 bytes readable, starts with the digits.
  bool starts(const char* p) const {
    const std::size_t length = size();
    if (p[length - 1] != last_) return false;
#if defined(__SSE2__)
    if (length <= 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(digits_ + first_));
      const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
      return (~same & ((1u << (length - 1)) - 1)) == 0;
    }
#endif
    return std::memcmp(p, digits_ + first_, length - 1) == 0;
  }

 private:
  static constexpr std::size_t kEnd = 24;
  char digits_[kEnd + 16];
  std::size_t first_;  // where the digits start
  char last_;          // the last digit; digits_[kEnd - 1] is stale
};

// Writes `n` in decimal at `out`, which has room for 11 bytes: the end of what it wrote.
char* put_int32(char* out, std::int32_t n) {
  auto u = static_cast<std::uint32_t>(n);
  if (n < 0) {
    *out++ = '-';
    u = 0u - u;
  }
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  const int length = u < 10 ? 1 : u < 100 ? 2 : u < 1000 ? 3 : u < 10000 ? 4 : u < 100000 ? 5
                   : u < 1000000 ? 6 : u < 10000000 ? 7 : u < 100000000 ? 8 : u < 1000000000 ? 9 : 10;
  char* p = out + length;
  while (u >= 100) {
    const std::uint32_t pair = u % 100;
    u /= 100;
    p -= 2;
    std::memcpy(p, kPairs + 2 * pair, 2);
  }
  if (u >= 10) {
    std::memcpy(p - 2, kPairs + 2 * u, 2);
  } else {
    p[-1] = static_cast<char>('0' + u);
  }
  return out + length;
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

// Opens `path` for reading without waiting on it, and takes only a regular file: a pipe
// with no writer, a terminal or a device would keep the reader waiting, or reading, for
// good, and a folder has no bytes. -1, with the reason in `error`, when it cannot.
int open_regular(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + path;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    error = folder ? path + " is a directory" : "cannot read " + path + ": not a regular file";
    return -1;
  }
  return fd;
}

// Reads `fd` from its start to its end into `content`.
bool read_whole(int fd, const std::string& path, std::string& content, std::string& error) {
  struct stat st;
  content.clear();
  if (::fstat(fd, &st) == 0 && st.st_size > 0) content.reserve(static_cast<std::size_t>(st.st_size));
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    error = "cannot read " + path;
    return false;
  }
  char chunk[1 << 16];
  while (true) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read " + path;
      return false;
    }
    if (n == 0) return true;
    content.append(chunk, static_cast<std::size_t>(n));
  }
}

// A file opened by open_regular, closed when this goes.
struct OpenFile {
  int fd;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

// The bytes of a table file or a CSV export, formatted in place in a buffer and handed
// to a WholeFileWriter a megabyte at a time (smaller pieces cost more in the kernel than
// they save in the cache), so a large table is never held whole in memory and the file
// keeps every guarantee of write_file_whole.
class FileSink {
 public:
  static constexpr std::size_t kFlush = std::size_t{1} << 20;
  static constexpr std::size_t kRoom = std::size_t{1} << 16;  // the most that room() gives

  explicit FileSink(const std::string& path) : writer_(path), buffer_(new char[kFlush + kRoom]) {}
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  // Where the next `n` bytes (at most kRoom) go; done() then takes the end of what was
  // written there.
  char* room(std::size_t n) {
    if (used_ + n > kFlush + kRoom) flush();
    return buffer_.get() + used_;
  }
  void done(const char* end) {
    used_ = static_cast<std::size_t>(end - buffer_.get());
    if (used_ >= kFlush) flush();
  }
  void append(std::string_view bytes) {
    while (!bytes.empty()) {
      const std::size_t n = std::min(bytes.size(), kRoom);
      char* at = room(n);
      std::memcpy(at, bytes.data(), n);
      done(at + n);
      bytes.remove_prefix(n);
    }
  }

  // Writes formatted in place a cell at a time: `at` is where the next bytes go, with
  // room up to `limit`; need(n) makes room for n bytes (at most kRoom) and close() hands
  // back what was written.
  struct Cursor {
    FileSink* sink;
    char* at;
    char* limit;
    explicit Cursor(FileSink& s) : sink(&s), at(s.room(kRoom)), limit(at + kRoom) {}
    void need(std::size_t n) {
      if (static_cast<std::size_t>(limit - at) >= n) return;
      sink->done(at);
      at = sink->room(kRoom);
      limit = at + kRoom;
    }
    void close() { sink->done(at); }
  };

  // Puts the file in place; false, with the reason in `error`, when it cannot.
  bool finish(std::string& error) {
    flush();
    return writer_.commit(error);
  }

 private:
  void flush() {
    if (used_ > 0) writer_.write(std::string_view(buffer_.get(), used_));
    used_ = 0;
  }

  WholeFileWriter writer_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

// Calls `visit(position)` for every live row of `cells`, in row order.
template <typename Cells, typename Visit>
void for_each_row(const Cells& cells, std::size_t shift, Visit visit) {
  for (std::size_t b = 0; b < cells.blocks.size(); ++b) {
    const auto& slots = cells.blocks[b];
    for (std::size_t i = 0; i < slots.size; ++i) {
      if (slots.dead == 0 || !slots.is_dead(i)) visit((b << shift) | i);
    }
  }
}

// The live cells of `column` in row order, as JSON values joined by commas; false when a
// text is not valid UTF-8.
template <typename Cells, typename Column>
bool write_cells(FileSink& sink, const Cells& cells, const Column& column, std::size_t shift) {
  FileSink::Cursor out(sink);
  bool first = true;
  for (std::size_t b = 0; b < cells.blocks.size(); ++b) {
    const auto& slots = cells.blocks[b];
    const auto& block = column.blocks()[b];
    auto live = [&](std::size_t i) { return slots.dead == 0 || !slots.is_dead(i); };
    auto comma = [&] {
      *out.at = ',';
      out.at += !first;
      first = false;
    };
    if (column.numbers() && block.ids) {
      // Ids by rule: each position plus one, a run of consecutive numbers.
      DecimalCounter id((b << shift) + 1);
      for (std::size_t i = 0; i < slots.size; ++i, id.step()) {
        if (!live(i)) continue;
        out.need(40);
        comma();
        out.at = id.put(out.at);
      }
    } else if (column.numbers() && !block.wide) {
      const std::int32_t* wholes = block.wholes.data();
      for (std::size_t i = 0; i < slots.size; ++i) {
        if (!live(i)) continue;
        out.need(12);
        comma();
        out.at = put_int32(out.at, wholes[i]);
      }
    } else if (column.numbers()) {
      for (std::size_t i = 0; i < slots.size; ++i) {
        if (!live(i)) continue;
        out.need(kLongestNumber + 1);
        comma();
        out.at = put_json_number(out.at, block.numbers[i]);
      }
    } else {
      const char* const bytes = block.bytes.data();
      const char* const readable = bytes + block.bytes.size();
      for (std::size_t i = 0; i < slots.size; ++i) {
        if (!live(i)) continue;
        const char* stored = bytes + (block.wide ? block.far[i] : block.near[i]);
        const std::string_view text = static_cast<unsigned char>(*stored) < 0x80
                                          ? std::string_view(stored + 1, static_cast<unsigned char>(*stored))
                                          : Column::stored_text(stored);
        if (text.size() <= kLongestPut) {
          out.need(6 * text.size() + 19);
          comma();
          out.at = put_json_string(out.at, text, readable);
          if (!out.at) return false;
        } else {
          std::string long_text = first ? "" : ",";
          first = false;
          if (!append_json_string(long_text, text)) return false;
          out.close();
          sink.append(long_text);
          out = FileSink::Cursor(sink);
        }
      }
    }
  }
  out.close();
  return true;
}

// Line 4 between its brackets: "[id,row]" for every id issued, its row among the live
// records or -1, joined by commas.
template <typename Cells, typename IdIndex>
void write_index(FileSink& sink, const Cells& cells, const IdIndex& index, std::size_t shift) {
  const auto& ids = cells.columns[0];
  FileSink::Cursor out(sink);
  // Ids ascend along the rows (but in a table read from a file that had them otherwise),
  // so the live ones come in order and every id between two of them is a deleted one's.
  bool ascending = true;
  if (!ids.implicit()) {
    double last = 0;
    for_each_row(cells, shift, [&](std::size_t pos) {
      const double id = ids.number(pos);
      ascending = ascending && id > last;
      last = id;
    });
  }
  std::size_t next = 1;  // the next id to write
  if (ascending) {
    // Two counters, the id and the row, each a step from the last pair's.
    DecimalCounter id(1), row(0);
    auto pair = [&](bool live) {
      out.need(48);  // ",[" id "," row "]"
      char* p = out.at;
      *p = ',';
      p += next != 1;
      *p++ = '[';
      p = id.put(p);
      *p++ = ',';
      if (live) {
        p = row.put(p);
        row.step();
      } else {
        std::memcpy(p, "-1", 2);
        p += 2;
      }
      *p++ = ']';
      out.at = p;
      id.step();
      ++next;
    };
    for_each_row(cells, shift, [&](std::size_t pos) {
      const auto live_id = static_cast<std::size_t>(ids.number(pos));
      while (next < live_id) pair(false);
      pair(true);
    });
    while (next <= index.size()) pair(false);
  } else {
    std::vector<std::int64_t> rows(index.size(), -1);
    std::int64_t row = 0;
    for_each_row(cells, shift, [&](std::size_t pos) { rows[static_cast<std::size_t>(ids.number(pos)) - 1] = row++; });
    for (; next <= rows.size(); ++next) {
      out.need(48);
      char* p = out.at;
      if (next != 1) *p++ = ',';
      *p++ = '[';
      p = std::to_chars(p, p + 20, static_cast<std::int64_t>(next)).ptr;
      *p++ = ',';
      p = std::to_chars(p, p + 20, rows[next - 1]).ptr;
      *p++ = ']';
      out.at = p;
    }
  }
  out.close();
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
  const Cells& cells = *t.cells;
  const IdIndex& index = *t.index;

  // Streamed: the buffer goes out each time it fills.
  FileSink sink(path);
  sink.append(table);
  sink.append("\n");
  try {
    json columns = json::object();
    for (const auto& [name, number] : t.columns->numbers) columns[name] = number;
    sink.append(columns.dump());
    sink.append("\n");

    // Line 3: the live cells of each column in row order; line 4: each id's row among them.
    sink.append("[");
    for (std::size_t c = 0; c < cells.columns.size(); ++c) {
      sink.append(c == 0 ? "[" : ",[");
      if (!write_cells(sink, cells, cells.columns[c], kShift)) {
        last_error_ = not_utf8;
        return false;
      }
      sink.append("]");
    }
    sink.append("]\n[");
    write_index(sink, cells, index, kShift);
    sink.append("]\n");

    json types = json::object();
    for (const auto& [name, type] : t.types->names) types[name] = type;
    sink.append(types.dump());
  } catch (const json::exception&) {
    last_error_ = not_utf8;
    return false;
  }
  return sink.finish(last_error_);
}

namespace {

// A table file read a quarter megabyte at a time. Its readers take the file as this
// store writes it (no white space, the escapes that JSON has, numbers as JSON writes
// them, none longer than 64 characters) and answer false on anything else; the general
// reader then reads the whole file and decides, so what reads, and every failure and
// its reason, is as it always was.
std::size_t read_piece = 0;  // 0: Stream::kChunk
bool read_general_only = false;
std::atomic<std::size_t> general_reads{0};

class Stream {
 public:
  // The buffer takes a small file whole, a larger one a quarter megabyte at a time.
  explicit Stream(int fd) : fd_(fd) {
    std::size_t size = kChunk;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size >= 0 && static_cast<std::uint64_t>(st.st_size) < kChunk) {
      size = std::max<std::size_t>(static_cast<std::size_t>(st.st_size) + 1, 4096);
    }
    buffer_.resize(read_piece ? read_piece : size);
  }

  bool failed() const { return error_; }

  // Makes `n` bytes from the current one readable; false when the file ends first.
  bool want(std::size_t n) { return end_ - pos_ >= n || refill(n); }
  __attribute__((always_inline)) bool take(char c) {
    if (!want(1) || buffer_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool peek(char c) { return want(1) && buffer_[pos_] == c; }

  // The text up to the next line feed, which is passed over; false when none is left.
  bool line(std::string& out) {
    out.clear();
    while (want(1)) {
      const char* start = buffer_.data() + pos_;
      const void* feed = std::memchr(start, '\n', end_ - pos_);
      if (feed) {
        const auto length = static_cast<std::size_t>(static_cast<const char*>(feed) - start);
        out.append(start, length);
        pos_ += length + 1;
        return true;
      }
      out.append(start, end_ - pos_);
      pos_ = end_;
    }
    return false;
  }
  // What is left of the file.
  void rest(std::string& out) {
    out.clear();
    while (want(1)) {
      out.append(buffer_.data() + pos_, end_ - pos_);
      pos_ = end_;
    }
  }

  // A JSON number, read as the general reader does: an integer through 64-bit integers
  // (so "-0" is 0), anything else as the nearest double.
  bool number(double& out) {
    want(kLongest + 1);
    const char* start = buffer_.data() + pos_;
    const char* end = buffer_.data() + end_;
    // Plain digits of up to 18, the usual cell and every entry of line 4, added up here.
    {
      const char* q = start;
      const bool negative = q != end && *q == '-';
      q += negative;
      const char* first = q;
      std::int64_t n = 0;
      while (q != end && q - first < 18 && static_cast<unsigned>(*q - '0') < 10) n = n * 10 + (*q++ - '0');
      if (q != first && q != end && q - first < 18 && !(*first == '0' && q - first > 1) &&
          *q != '.' && *q != 'e' && *q != 'E') {
        out = static_cast<double>(negative ? -n : n);
        pos_ += static_cast<std::size_t>(q - start);
        return true;
      }
    }
    return number_in_full(out);
  }

 private:
  // Refills the buffer so that `n` bytes from the current one are there; false when the
  // file ends first. Out of line, so that the tests of a byte inline where they are used.
  __attribute__((noinline)) bool refill(std::size_t n) {
    if (end_ - pos_ >= n) return true;
    if (eof_) return false;
    if (pos_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
      end_ -= pos_;
      pos_ = 0;
    }
    if (buffer_.size() < n) buffer_.resize(n);
    while (end_ < buffer_.size() && !eof_) {
      const ssize_t got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) error_ = true;
      if (got <= 0) {
        eof_ = true;
        break;
      }
      end_ += static_cast<std::size_t>(got);
      if (end_ - pos_ >= n) break;
    }
    return end_ - pos_ >= n;
  }

 public:
  // A JSON number, read as the general reader does: an integer through 64-bit integers
  // (so "-0" is 0), anything else as the nearest double.
  __attribute__((noinline)) bool number_in_full(double& out) {
    const char* start = buffer_.data() + pos_;
    const char* end = buffer_.data() + end_;
    const char* q = start;
    auto digits = [&] {
      while (q != end && *q >= '0' && *q <= '9') ++q;
    };
    if (q != end && *q == '-') ++q;
    if (q == end) return false;
    if (*q == '0') {
      ++q;
    } else if (*q >= '1' && *q <= '9') {
      digits();
    } else {
      return false;
    }
    bool integer = true;
    if (q != end && *q == '.') {
      integer = false;
      ++q;
      if (q == end || *q < '0' || *q > '9') return false;
      digits();
    }
    if (q != end && (*q == 'e' || *q == 'E')) {
      integer = false;
      ++q;
      if (q != end && (*q == '+' || *q == '-')) ++q;
      if (q == end || *q < '0' || *q > '9') return false;
      digits();
    }
    if (q - start > static_cast<std::ptrdiff_t>(kLongest)) return false;  // the general reader's
    if (integer && q - start <= 18) {
      std::int64_t n = 0;
      if (std::from_chars(start, q, n).ptr != q) return false;
      out = static_cast<double>(n);
    } else {
      auto [ptr, ec] = std::from_chars(start, q, out);
      if (ptr != q || ec != std::errc()) return false;
    }
    pos_ += static_cast<std::size_t>(q - start);
    return true;
  }

  // Entries of line 4 as this store writes them, "[id,row]" with a ',' and the next entry
  // or the closing ']' after it, each passed to `add(id, row)` while they come so. Stops right after
  // an entry, before its ',' or ']', answering true; false when it took none, and the
  // caller reads the entry in full.
  template <typename Add>
  bool plain_pairs(Add add) {
    bool took = false;
    while (want(48)) {
      const char* p = buffer_.data() + pos_;
      const char* const start = p;
      if (*p++ != '[') return took;
      std::int64_t id = 0, row = 0;
      const char* digits = p;
      while (static_cast<unsigned>(*p - '0') < 10 && p - digits < 18) id = id * 10 + (*p++ - '0');
      if (p == digits || (*digits == '0' && p - digits > 1) || *p++ != ',') return took;
      const bool negative = *p == '-';
      p += negative;
      digits = p;
      while (static_cast<unsigned>(*p - '0') < 10 && p - digits < 18) row = row * 10 + (*p++ - '0');
      if (p == digits || (*digits == '0' && p - digits > 1) || *p++ != ']' || (*p != ',' && *p != ']')) return took;
      add(static_cast<double>(id), static_cast<double>(negative ? -row : row));
      pos_ += static_cast<std::size_t>(p - start);
      took = true;
      if (*p != ',' || p[1] != '[') return true;
      ++pos_;  // the comma before the next entry
    }
    return took;
  }

  // The short cuts below answer false, having taken nothing, on anything they do not
  // expect; the readers above then take the cell. All but counted_pairs read only what the
  // buffer holds, never refilling it.

  // The number whose digits `count` holds, followed by a byte that ends a number.
  bool counted(const DecimalCounter& count) {
    if (end_ - pos_ < 24) return false;
    const char* p = buffer_.data() + pos_;
    const std::size_t length = count.size();
    if (!count.starts(p) || ends_not(p[length])) return false;
    pos_ += length;
    return true;
  }

  // A whole number of one to eight digits, with its sign, followed by a byte that ends
  // a number: it is read as the general reader reads it (so "-0" is 0).
  bool small_whole(std::int32_t& out) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (end_ - pos_ < 24) return false;
    const char* p = buffer_.data() + pos_;
    const bool negative = *p == '-';
    p += negative;
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    // The high bit of each byte that is not a digit. A borrow or carry reaches only the
    // bytes after the first one marked, so the first mark is right.
    const std::uint64_t marks =
        ((v - 0x3030303030303030ULL) | (v + 0x4646464646464646ULL)) & 0x8080808080808080ULL;
    if (!marks) return false;  // eight digits or more
    const auto digits = static_cast<unsigned>(__builtin_ctzll(marks)) / 8;
    if (digits == 0 || (digits > 1 && *p == '0') || ends_not(p[digits])) return false;
    // The digits as eight, zeros before them, then summed in pairs, fours and eights.
    v <<= 8 * (8 - digits);
    v = ((v & 0x0F0F0F0F0F0F0F0FULL) * 2561) >> 8;
    v = ((v & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
    const auto n = static_cast<std::int32_t>(((v & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32);
    out = negative ? -n : n;
    pos_ += negative + digits;
    return true;
#else
    (void)out;
    return false;
#endif
  }

  // A JSON string of plain bytes and valid UTF-8 of up to kQuickText bytes that lies in
  // the buffer whole, appended to `texts`; its bytes are copied kScan at a time as they
  // are checked.
  template <typename Texts>
  bool quick_text(Texts& texts) {
    const char* p = buffer_.data() + pos_;
    if (*p != '"') return false;
    ++p;
    const char* const end = p + std::min<std::size_t>(end_ - pos_ - 1, kQuickText);
    char* const start = texts.room(kQuickText + kScan);
    char* out = start;
    while (true) {
      if (end - p < kScan) return false;
      std::memcpy(out, p, kScan);
      const std::size_t plain = plain_in_scan(p);
      p += plain;
      out += plain;
      if (plain == static_cast<std::size_t>(kScan)) continue;
      const auto c = static_cast<unsigned char>(*p);
      if (c == '"') break;
      if (c < 0x80) return false;  // an escape or a control
      const std::size_t length = utf8_length(std::string_view(p, static_cast<std::size_t>(end - p)), 0);
      if (length == 0) return false;
      std::memcpy(out, p, length);
      p += length;
      out += length;
    }
    texts.took(start, static_cast<std::size_t>(out - start));
    pos_ = static_cast<std::size_t>(p + 1 - buffer_.data());
    return true;
  }

  // Entries of line 4 as this store writes them in order: "[id,row]" with `id` the next id
  // and `row` the next row, for which live(row) answers whether its id is `id`, or
  // "[id,-1]"; each taken is passed to `add(row)`, or add(-1), and steps the counters. Stops
  // right after an entry, before its ',' or ']', answering true; false when it took none.
  template <typename Live, typename Add>
  bool counted_pairs(DecimalCounter& id, DecimalCounter& row, Live live, Add add) {
    bool took = false;
    while (want(64)) {
      const char* const start = buffer_.data() + pos_;
      const char* p = start;
      if (*p != '[' || !id.starts(p + 1) || p[1 + id.size()] != ',') return took;
      p += 2 + id.size();
      if (row.starts(p) && p[row.size()] == ']' && live()) {
        p += row.size() + 1;
        add(true);
        row.step();
      } else if (std::memcmp(p, "-1]", 3) == 0) {
        p += 3;
        add(false);
      } else {
        return took;
      }
      id.step();
      took = true;
      pos_ += static_cast<std::size_t>(p - start);
      // The comma before the next entry goes too, unless the others are to read that entry.
      if (*p != ',' || p[1] != '[' || !want(65)) return true;
      ++pos_;
    }
    return took;
  }

  // A number cell: a JSON number, or one of the three objects for inf, -inf and nan.
  bool number_cell(double& out) {
    if (!peek('{')) return number(out);
    static constexpr std::string_view kForms[] = {R"({"number":"inf"})", R"({"number":"-inf"})",
                                                  R"({"number":"nan"})"};
    static const double kValues[] = {std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN()};
    want(kForms[1].size());
    const std::string_view rest(buffer_.data() + pos_, end_ - pos_);
    for (std::size_t k = 0; k < 3; ++k) {
      if (rest.substr(0, kForms[k].size()) == kForms[k]) {
        out = kValues[k];
        pos_ += kForms[k].size();
        return true;
      }
    }
    return false;
  }

  // A JSON string, its text appended to `texts`: a text that lies in the buffer whole and
  // has no escapes goes straight from it, others through `scratch`.
  template <typename Texts>
  bool text(Texts& texts, std::string& scratch) {
    if (!take('"')) return false;
    bool copied = false;  // whether the text so far is in `scratch`
    std::size_t run = pos_;
    auto keep_run = [&] {
      if (!copied) scratch.clear();
      scratch.append(buffer_.data() + run, pos_ - run);
      copied = true;
    };
    while (true) {
      if (pos_ == end_) {
        keep_run();
        if (!want(1)) return false;
        run = pos_;
      }
      const char c = buffer_[pos_];
      if (kPlain(c)) {
        pos_ += plain_run(buffer_.data() + pos_, buffer_.data() + end_);
        continue;
      }
      const auto byte = static_cast<unsigned char>(c);
      if (byte == '"') break;
      if (byte < 0x20) return false;
      keep_run();
      if (byte >= 0x80) {
        want(4);
        const std::size_t length = utf8_length(std::string_view(buffer_.data() + pos_, end_ - pos_), 0);
        if (length == 0) return false;
        scratch.append(buffer_.data() + pos_, length);
        pos_ += length;
      } else if (!escape(scratch)) {
        return false;
      }
      run = pos_;
    }
    if (copied) {
      scratch.append(buffer_.data() + run, pos_ - run);
      texts.append(std::string_view(scratch));
    } else {
      texts.append(std::string_view(buffer_.data() + run, pos_ - run));
    }
    ++pos_;  // the closing quote
    return true;
  }

 private:
  static constexpr std::size_t kChunk = std::size_t{1} << 18;
  static constexpr std::size_t kLongest = 64;
  static constexpr std::size_t kQuickText = 4096;

  // Whether `c`, after the digits of a number, would make it another number.
  static bool ends_not(char c) { return static_cast<unsigned>(c - '0') < 10 || c == '.' || c == 'e' || c == 'E'; }

  // The escape at the current byte (a backslash), appended to `out`. Surrogate pairs are
  // left to the general reader.
  bool escape(std::string& out) {
    want(6);
    ++pos_;
    if (pos_ == end_) return false;
    const char c = buffer_[pos_++];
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
    if (end_ - pos_ < 4) return false;
    unsigned code = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = buffer_[pos_++];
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

  int fd_;
  std::string buffer_;
  std::size_t pos_ = 0, end_ = 0;
  bool eof_ = false;
  bool error_ = false;
};

// The texts of one block as the reader gathers them, laid out as Column::store_text lays
// them out, and handed to the block whole once it is full: one allocation of the right
// size a block, rather than a string grown text by text.
struct BlockTexts {
  std::string bytes;  // room; the first `used` bytes hold texts
  std::size_t used = 0;
  std::vector<std::uint32_t> offsets;

  void append(std::string_view text) {
    // Offsets are 32 bits; passing them is running out of room.
    if (text.size() > UINT32_MAX - 5 - used) throw std::length_error("texts of one block pass 4 GiB");
    if (bytes.size() - used < text.size() + 5) bytes.resize(std::max(2 * bytes.size(), used + text.size() + 5));
    offsets.push_back(static_cast<std::uint32_t>(used));
    char* p = bytes.data() + used;
    for (std::size_t size = text.size();; size >>= 7) {
      *p++ = static_cast<char>((size & 0x7F) | (size >= 0x80 ? 0x80 : 0));
      if (size < 0x80) break;
    }
    std::memcpy(p, text.data(), text.size());
    used = static_cast<std::size_t>(p - bytes.data()) + text.size();
  }
  // Room for a text of up to `n` bytes, and more bytes it may write past it, to be put
  // at the answer and kept by took().
  char* room(std::size_t n) {
    if (n > UINT32_MAX - 5 - used) throw std::length_error("texts of one block pass 4 GiB");
    if (bytes.size() - used < n + 5) bytes.resize(std::max(2 * bytes.size(), used + n + 5));
    return bytes.data() + used + 1;  // after a length of one byte
  }
  // Keeps the `size` bytes at `at`, from room().
  void took(char* at, std::size_t size) {
    if (size >= 0x80) {  // the length takes more than one byte
      std::size_t extra = 0;
      for (std::size_t rest = size >> 7; rest > 0; rest >>= 7) ++extra;
      std::memmove(at + extra, at, size);
    }
    offsets.push_back(static_cast<std::uint32_t>(used));
    char* p = bytes.data() + used;
    for (std::size_t rest = size;; rest >>= 7) {
      *p++ = static_cast<char>((rest & 0x7F) | (rest >= 0x80 ? 0x80 : 0));
      if (rest < 0x80) break;
    }
    used = static_cast<std::size_t>(p - bytes.data()) + size;
  }
  // Gives the texts gathered to the last block of `column`, and starts again.
  template <typename Column>
  void hand_to(Column& column) {
    column.fill_texts(std::string_view(bytes.data(), used), offsets);
    used = 0;
    offsets.clear();
  }
};

}  // namespace

void set_table_read_piece(std::size_t bytes) { read_piece = bytes; }
void set_table_read_general_only(bool general_only) { read_general_only = general_only; }
std::size_t table_reads_by_general_reader() { return general_reads; }

bool TableStore::db_table_read(const std::string& path) {
  last_error_.clear();
  OpenFile file{open_regular(path, last_error_)};
  if (file.fd < 0) return false;
  auto fail = [&](const std::string& why) {
    last_error_ = path + ": " + why;
    return false;
  };

  std::string name;
  Cells cells;
  ColumnMap columns;
  TypeMap types;
  IdIndex index;
  bool read_failed = false;
  if (read_general_only || !read_stream(file.fd, name, cells, columns, types, index, read_failed)) {
    ++general_reads;
    if (read_failed) {
      last_error_ = "cannot read " + path;
      return false;
    }
    // Not as this store writes it: the general reader takes the whole file, and either
    // reads it or names what is wrong.
    std::string content;
    if (!read_whole(file.fd, path, content, last_error_)) return false;
    std::string_view rest = content;
    std::string_view lines[5];
    for (int i = 0; i < 4; ++i) {
      std::size_t end = rest.find('\n');
      if (end == std::string_view::npos) return fail("has " + std::to_string(i + 1) + " lines, not 5");
      lines[i] = rest.substr(0, end);
      rest.remove_prefix(end + 1);
    }
    lines[4] = rest;
    std::string_view first = lines[0];
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    name = first;
    std::string why;
    if (!read_general(lines, cells, columns, types, index, why)) return fail(why);
  }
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

bool TableStore::read_stream(int fd, std::string& name, Cells& cells, ColumnMap& columns, TypeMap& types,
                             IdIndex& index, bool& read_failed) {
  Stream in(fd);
  auto give_up = [&] {
    read_failed = in.failed();
    return false;
  };
  std::string text;
  if (!in.line(name)) return give_up();
  if (!name.empty() && name.back() == '\r') name.pop_back();
  if (!in.line(text)) return give_up();
  const json column_json = json::parse(text, nullptr, false);
  if (!column_json.is_object()) return give_up();
  const std::size_t width = column_json.size();

  // Line 3. The kind of a column's cells shows in its first one; line 5 confirms it.
  std::string scratch;
  BlockTexts texts;
  std::size_t height = 0;
  std::vector<bool> seen(width, false);
  if (!in.take('[')) return give_up();
  for (std::size_t c = 0; c < width; ++c) {
    if ((c > 0 && !in.take(',')) || !in.take('[')) return give_up();
    std::size_t count = 0;
    if (!in.take(']')) {
      Column& column = cells.columns.emplace_back(!in.peek('"'));
      seen[c] = true;
      // The ids store nothing in a block where each sits at its own position.
      if (c == 0 && column.numbers()) column.make_implicit();
      // The ids as they are expected, each one more than the one before.
      DecimalCounter id_text(1);
      double next_id = 1;
      do {
        if (count % kBlock == 0) {
          if (count > 0 && !column.numbers()) texts.hand_to(column);
          column.open_block();
        }
        if (!column.numbers()) {
          if (!in.quick_text(texts) && !in.text(texts, scratch)) return give_up();
        } else if (c == 0) {
          if (in.counted(id_text)) {
            column.append_id(count, next_id);
            id_text.step();
            ++next_id;
          } else {
            double x;
            if (!in.number_cell(x)) return give_up();
            column.append_id(count, x);
            if (x >= 0 && x < 0x1p53 && x == std::floor(x)) {
              next_id = x + 1;
              id_text = DecimalCounter(static_cast<std::uint64_t>(next_id));
            }
          }
        } else {
          std::int32_t whole;
          double x;
          if (in.small_whole(whole)) {
            column.append_whole(whole);
          } else if (in.number_cell(x)) {
            column.append(x);
          } else {
            return give_up();
          }
        }
        ++count;
      } while (in.take(','));
      if (!column.numbers()) texts.hand_to(column);
      if (!in.take(']')) return give_up();
    } else {
      cells.columns.emplace_back(false);
    }
    if (c == 0) height = count;
    if (count != height) return give_up();
  }
  if (!in.take(']') || !in.take('\n')) return give_up();

  // Line 4. While its entries come as this store writes them, ids 1, 2, 3 and so on each
  // with a row that holds it, they go straight into the index; the first that does not
  // turns them all into pairs for read_index, which checks them as the general reader does.
  IdIndex in_order;
  std::size_t live = 0;
  bool ordered = true;
  std::vector<std::pair<double, double>> pairs;
  // Line 5 has not yet said that column 0 holds numbers.
  const Column* ids = !cells.columns.empty() && cells.columns[0].numbers() ? &cells.columns[0] : nullptr;
  auto add = [&](double id, double row) __attribute__((always_inline)) {
    if (ordered) {
      if (id == static_cast<double>(in_order.size() + 1) && row >= -1 && row < static_cast<double>(height) &&
          row == std::floor(row) && (row < 0 || (ids && ids->number(static_cast<std::size_t>(row)) == id))) {
        in_order.push_back(static_cast<std::int64_t>(row));
        live += row >= 0;
        return;
      }
      ordered = false;
      pairs.reserve(height);
      for (std::size_t k = 0; k < in_order.size(); ++k) {
        pairs.emplace_back(static_cast<double>(k + 1), static_cast<double>(in_order[k]));
      }
    }
    pairs.emplace_back(id, row);
  };
  // While the entries are as this store writes them, in order, counters of the next id and
  // the next row match them as they come.
  DecimalCounter id_text(1), row_text(0);
  bool counting = true;
  const auto* const id_blocks = ids ? ids->blocks().data() : nullptr;
  auto next_live = [&] {
    const std::size_t row = live;
    if (row >= height) return false;
    const auto& block = id_blocks[row >> kShift];
    const double id = block.ids ? static_cast<double>(row + 1) : block.number(row & kMask);
    return id == static_cast<double>(in_order.size() + 1);
  };
  auto add_counted = [&](bool is_live) {
    in_order.push_back(is_live ? static_cast<std::int64_t>(live) : -1);
    live += is_live;
  };
  if (!in.take('[')) return give_up();
  if (!in.take(']')) {
    do {
      if (counting && ordered && ids) {
        if (in.counted_pairs(id_text, row_text, next_live, add_counted)) continue;
        counting = false;
      }
      if (in.plain_pairs(add)) continue;
      double id, row;
      if (!in.take('[') || !in.number(id) || !in.take(',') || !in.number(row) || !in.take(']')) return give_up();
      add(id, row);
    } while (in.take(','));
    if (!in.take(']')) return give_up();
  }
  if (!in.take('\n')) return give_up();

  // Line 5, the rest of the file.
  in.rest(text);
  if (in.failed()) return give_up();
  const json type_json = json::parse(text, nullptr, false);
  std::string why;
  if (type_json.is_discarded() || !read_maps(column_json, type_json, columns, types, why)) return false;
  for (std::size_t c = 0; c < width; ++c) {
    if (!seen[c]) {
      cells.columns[c] = Column(types.is_number[c]);
    } else if (cells.columns[c].numbers() != types.is_number[c]) {
      return false;
    }
  }
  fill_slots(cells, height, kBlock);
  if (!ordered) return read_index(pairs, cells, index, why);
  if (live != height) return false;
  index = std::move(in_order);
  if (!index.listed()) cells.columns[0].make_implicit();
  return true;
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
  FileSink sink(path);
  const Cells& cells = *t.cells;
  std::vector<Value> row(cells.columns.size());
  std::string line;
  for_each_row(cells, kShift, [&](Position pos) {
    for (std::size_t c = 0; c < row.size(); ++c) row[c] = cells.columns[c].value(pos);
    line = csv_compose_line(row, sep);
    line += '\n';
    sink.append(line);
  });
  return sink.finish(last_error_);
}

namespace {

// The end of the CSV record that starts at `start` of `text`: the first line feed that
// no quoted field holds, so a text with line breaks (which csv_compose_line quotes)
// comes back whole. A field is quoted as csv_parse_line reads it: it begins with a
// double quote and every double quote flips whether it is inside. A quote that opens
// and never closes before the end of the file holds no line break: its record ends at
// its own line's end, as a file of plain lines always read.
std::size_t record_end(std::string_view text, std::size_t start, char sep) {
  const std::size_t line_end = std::min(text.find('\n', start), text.size());
  bool field_start = true;
  bool quoted = false;  // the field began with a double quote
  bool in_quotes = false;
  for (std::size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (field_start) {
      field_start = false;
      quoted = c == '"';
    }
    if (quoted && c == '"') {
      in_quotes = !in_quotes;
    } else if (!in_quotes && c == '\n') {
      return i;
    } else if (!in_quotes && c == sep) {
      field_start = true;
    }
  }
  return in_quotes ? line_end : text.size();
}

}  // namespace

bool TableStore::db_record_insert_csv(std::string_view table, const std::string& path, char sep) {
  last_error_.clear();
  if (!db_table_exists(table)) {
    last_error_ = "no table named \"" + std::string(table) + "\"";
    return false;
  }
  std::string content;
  {
    OpenFile file{open_regular(path, last_error_)};
    if (file.fd < 0 || !read_whole(file.fd, path, content, last_error_)) return false;
  }

  std::vector<Value> one(1);
  for (std::size_t start = 0; start < content.size();) {
    const std::size_t end = record_end(content, start, sep);
    std::string_view line(content.data() + start, end - start);
    start = end + 1;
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
