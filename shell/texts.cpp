#include "shell/texts.h"

#include <ini.h>

namespace tarot {
namespace {

constexpr std::string_view kBreakMarker = "\\n";

struct Query {
  std::string_view section;
  const std::vector<std::string>* keys;
  std::vector<std::string> values;
  std::vector<bool> found;
  int reading = -1;  // the key whose continuation lines may follow
};

int key_index(const Query& q, const char* name) {
  for (std::size_t i = 0; i < q.keys->size(); ++i) {
    if ((*q.keys)[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// The reader calls back once per line; the indented lines that continue a value
// come with the same section and key as the line before them, so a key written
// again on the very next line reads as a continuation; written again later on,
// it keeps its first value.
int on_entry(void* user, const char* section, const char* name, const char* value) {
  auto* q = static_cast<Query*>(user);
  if (q->section != section) {
    q->reading = -1;
    return 1;
  }
  const int k = key_index(*q, name);
  if (k >= 0 && k == q->reading) {
    std::string& v = q->values[static_cast<std::size_t>(k)];
    if (!v.ends_with(kBreakMarker)) v += ' ';
    v += value;
  } else if (k >= 0 && !q->found[static_cast<std::size_t>(k)]) {
    q->values[static_cast<std::size_t>(k)] = value;
    q->found[static_cast<std::size_t>(k)] = true;
    q->reading = k;
  } else {
    q->reading = -1;
  }
  return 1;
}

std::string expand_breaks(const std::string& raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw.compare(i, kBreakMarker.size(), kBreakMarker) == 0) {
      out += '\n';
      i += kBreakMarker.size() - 1;
    } else {
      out += raw[i];
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> read_texts(const std::string& ini_path, std::string_view section,
                                    const std::vector<std::string>& keys) {
  Query q{section, &keys, std::vector<std::string>(keys.size()), std::vector<bool>(keys.size(), false)};
  if (ini_parse(ini_path.c_str(), on_entry, &q) < 0) return std::vector<std::string>(keys.size());
  for (std::string& v : q.values) v = expand_breaks(v);
  return q.values;
}

std::string read_text(const std::string& ini_path, std::string_view section, std::string_view key) {
  return read_texts(ini_path, section, {std::string(key)}).front();
}

}  // namespace tarot
