#include "engine/text_layout.h"

#include <algorithm>

namespace tarot {
namespace {

constexpr std::string_view kSoftHyphen = "\xC2\xAD";

std::string strip_soft_hyphens(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (s.substr(i, 2) == kSoftHyphen) {
      i += 2;
    } else {
      out += s[i++];
    }
  }
  return out;
}

// Byte length of the UTF-8 sequence that starts with `c` (1 for a stray byte).
std::size_t utf8_length(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

class Breaker {
 public:
  Breaker(double width, const MeasureFn& measure, std::vector<TextLine>& out)
      : width_(width), measure_(measure), out_(out) {}

  void paragraph(std::string_view p) {
    line_.clear();
    bool need_space = false;
    std::size_t start = 0;
    while (true) {
      std::size_t sp = p.find(' ', start);
      place(p.substr(start, sp == std::string_view::npos ? std::string_view::npos : sp - start), need_space);
      need_space = true;
      if (sp == std::string_view::npos) break;
      start = sp + 1;
    }
    emit();
  }

 private:
  bool fits(const std::string& s) const { return width_ <= 0 || measure_(s) <= width_; }

  // Adds `word` (which may hold soft hyphens) to the line, breaking where needed.
  // The space before a word that moves to the next line is dropped.
  void place(std::string_view word, bool need_space) {
    std::string prefix = need_space ? line_ + " " : line_;
    std::string plain = strip_soft_hyphens(word);
    if (fits(prefix + plain)) {
      line_ = prefix + plain;
      return;
    }
    if (break_at_soft_hyphen(word, prefix)) return;
    if (!line_.empty()) {
      emit();
      place(word, false);
      return;
    }
    // Alone on its line and still too wide: as many characters as fit, at least one.
    std::size_t cut = 0;
    while (cut < plain.size()) {
      std::size_t next = std::min(plain.size(), cut + utf8_length(static_cast<unsigned char>(plain[cut])));
      if (cut > 0 && !fits(plain.substr(0, next))) break;
      cut = next;
    }
    line_ = plain.substr(0, cut);
    if (cut < plain.size()) {
      emit();
      place(std::string_view(plain).substr(cut), false);
    }
  }

  // Ends the line with `prefix`, the longest head of `word` up to a soft hyphen
  // that fits, and a hyphen; the rest of the word starts the next line.
  bool break_at_soft_hyphen(std::string_view word, const std::string& prefix) {
    std::size_t best = std::string_view::npos;
    for (std::size_t pos = word.find(kSoftHyphen); pos != std::string_view::npos;
         pos = word.find(kSoftHyphen, pos + 2)) {
      if (fits(prefix + strip_soft_hyphens(word.substr(0, pos)) + "-")) best = pos;
    }
    if (best == std::string_view::npos) return false;
    line_ = prefix + strip_soft_hyphens(word.substr(0, best)) + "-";
    emit();
    place(word.substr(best + 2), false);
    return true;
  }

  void emit() {
    out_.push_back(TextLine{line_, measure_(line_)});
    line_.clear();
  }

  double width_;
  const MeasureFn& measure_;
  std::vector<TextLine>& out_;
  std::string line_;
};

}  // namespace

TextLayout layout_text(std::string_view text, double line_spacing, double wrap_width, const MeasureFn& measure) {
  TextLayout layout;
  layout.line_spacing = line_spacing;
  Breaker breaker(wrap_width, measure, layout.lines);
  std::size_t start = 0;
  while (true) {
    std::size_t brk = text.find_first_of("\r\n", start);
    if (brk == std::string_view::npos) {
      breaker.paragraph(text.substr(start));
      break;
    }
    breaker.paragraph(text.substr(start, brk - start));
    start = brk + ((text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n') ? 2 : 1);
  }
  for (const TextLine& l : layout.lines) layout.width = std::max(layout.width, l.width);
  return layout;
}

const TextLayout& LayoutCache::get(int font, std::string_view text, double line_spacing, double wrap_width,
                                   const MeasureFn& measure, std::int64_t frame) {
  key_.clear();
  key_.append(reinterpret_cast<const char*>(&font), sizeof font);
  key_.append(reinterpret_cast<const char*>(&line_spacing), sizeof line_spacing);
  key_.append(reinterpret_cast<const char*>(&wrap_width), sizeof wrap_width);
  key_.append(text);
  auto it = entries_.find(key_);
  if (it == entries_.end()) {
    it = entries_.emplace(key_, Entry{layout_text(text, line_spacing, wrap_width, measure), frame}).first;
  }
  it->second.last_used = frame;
  return it->second.layout;
}

void LayoutCache::trim(std::int64_t frame) {
  constexpr std::int64_t kKeepFrames = 300;
  for (auto it = entries_.begin(); it != entries_.end();) {
    it = (frame - it->second.last_used > kKeepFrames) ? entries_.erase(it) : std::next(it);
  }
}

}  // namespace tarot
