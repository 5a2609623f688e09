// Line breaking for drawn text, independent of any font library: the caller
// supplies a measure of a run of text.
//
// Rules: CR LF, CR and LF each end a line. A line is broken at the last space
// that lets it fit the wrapping width. A soft hyphen (U+00AD) is invisible; where
// a line breaks at it, a hyphen shows. A word wider than the width on its own is
// broken between characters rather than left to overflow. A width of 0 or less
// means no wrapping.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarot {

struct TextLine {
  std::string text;  // what is drawn: soft hyphens removed, a break hyphen added
  double width = 0;
};

struct TextLayout {
  std::vector<TextLine> lines;
  double line_spacing = 0;  // distance between line tops
  double width = 0;         // widest line
  double height() const { return line_spacing * static_cast<double>(lines.size()); }
};

using MeasureFn = std::function<double(std::string_view)>;

TextLayout layout_text(std::string_view text, double line_spacing, double wrap_width, const MeasureFn& measure);

// Layouts kept between frames, so that text drawn unchanged frame after frame is
// broken into lines once. Entries unused for a few seconds are dropped.
class LayoutCache {
 public:
  const TextLayout& get(int font, std::string_view text, double line_spacing, double wrap_width,
                        const MeasureFn& measure, std::int64_t frame);
  void trim(std::int64_t frame);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    TextLayout layout;
    std::int64_t last_used;
  };
  std::unordered_map<std::string, Entry> entries_;
  std::string key_;
};

}  // namespace tarot
