#include "shell/texts.h"

#include <ini.h>

namespace tarot {
namespace {

struct Query {
  std::string_view section, key;
  std::string value;
  enum { looking, reading, done } state = looking;
};

// The reader calls back once per line; the indented lines that continue a value
// come with the same section and key as the line before them.
int on_entry(void* user, const char* section, const char* name, const char* value) {
  auto* q = static_cast<Query*>(user);
  bool ours = q->section == section && q->key == name;
  if (q->state == Query::looking && ours) {
    q->value = value;
    q->state = Query::reading;
  } else if (q->state == Query::reading) {
    if (ours) {
      q->value += ' ';
      q->value += value;
    } else {
      q->state = Query::done;
    }
  }
  return 1;
}

}  // namespace

std::string read_text(const std::string& ini_path, std::string_view section, std::string_view key) {
  Query q{section, key, {}, false};
  if (ini_parse(ini_path.c_str(), on_entry, &q) < 0) return "";
  std::string out;
  out.reserve(q.value.size());
  for (std::size_t i = 0; i < q.value.size(); ++i) {
    if (q.value[i] == '\\' && i + 1 < q.value.size() && q.value[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += q.value[i];
    }
  }
  return out;
}

}  // namespace tarot
