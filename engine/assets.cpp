#include "engine/assets.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/game.h"
#include "files/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace tarot {
namespace fs = std::filesystem;

namespace {

using nlohmann::json;

// Bounds of a manifest's numbers: beyond them a value is a mistake, and within
// them no product of two (a sheet's width, its frame count) overflows.
constexpr int kMaxFramePixels = 16384;
constexpr int kMaxFrames = 100000;
constexpr double kMinDensity = 1.0 / 16, kMaxDensity = 16;  // a resampled frame stays within 32 times its size
constexpr int kMaxFontSize = 1000;
constexpr double kMaxSoundSeconds = 3600;

std::string format(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// Reads the fields of one manifest entry, checking each value's type and range;
// the first bad field leaves its reason in `error`, and every later read fails.
class EntryReader {
 public:
  EntryReader(std::string where, const json& entry, std::string& error)
      : where_(std::move(where)), entry_(entry), error_(error) {
    if (!entry_.is_object()) fail("", "must be an object with a \"file\"");
  }

  bool ok() const { return ok_; }

  std::string file() {
    const json* v = field("file");
    if (!is_file_name(v)) {
      if (ok_) fail("file", "must be the name of a file");
      return "";
    }
    return v->get<std::string>();
  }

  // A list of file names; empty when the field is absent.
  std::vector<std::string> files(const char* name) {
    const json* v = field(name);
    std::vector<std::string> out;
    if (!v) return out;
    if (!v->is_array() || !std::all_of(v->begin(), v->end(), [](const json& f) { return is_file_name(&f); })) {
      fail(name, "must be a list of file names");
      return out;
    }
    for (const json& f : *v) out.push_back(f.get<std::string>());
    return out;
  }

  // A whole number from `low` to `high`; `fallback` when the field is absent.
  int whole(const char* name, int low, int high, std::optional<int> fallback) {
    const json* v = field(name);
    if (!v && fallback) return *fallback;
    const bool whole_number = v && (v->is_number_integer() || v->is_number_unsigned());
    if (!whole_number || v->get<std::int64_t>() < low || v->get<std::int64_t>() > high) {
      return fail(name, "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high)), 0;
    }
    return v->get<int>();
  }

  // A number from `low` to `high`; `fallback` when the field is absent.
  double number(const char* name, double low, double high, double fallback) {
    const json* v = field(name);
    if (!v) return fallback;
    const double d = v->is_number() ? v->get<double>() : low - 1;
    if (!(d >= low && d <= high)) return fail(name, "must be a number from " + format(low) + " to " + format(high)), 0;
    return d;
  }

 private:
  // A NUL would cut the name short where the system reads it.
  static bool is_file_name(const json* v) {
    return v && v->is_string() && !v->get_ref<const std::string&>().empty() &&
           v->get_ref<const std::string&>().find('\0') == std::string::npos;
  }
  const json* field(const char* name) const {
    if (!ok_) return nullptr;
    auto it = entry_.find(name);
    return it == entry_.end() ? nullptr : &*it;
  }
  void fail(const std::string& name, const std::string& rule) {
    if (!ok_) return;
    ok_ = false;
    error_ = where_ + (name.empty() ? "" : " field " + name) + " " + rule;
  }

  std::string where_;
  const json& entry_;
  std::string& error_;
  bool ok_ = true;
};

// A file named by the manifest that cannot be read is reported by the manifest's
// reader, not by a backend that may never open it (a headless run plays no sound).
// Only a regular file will do: a pipe or a device would block the reader or
// never end.
bool readable(const fs::path& file, std::string& error) {
  std::string why;
  if (!is_regular_file(file.string(), why)) {
    error = shown(file.string()) + ": " + why;
    return false;
  }
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  char first = 0;
  const bool ok = fd >= 0 && ::read(fd, &first, 1) == 1;
  if (fd >= 0) ::close(fd);
  if (!ok) error = shown(file.string()) + ": cannot be read";
  return ok;
}

}  // namespace

bool load_assets(Game& game, const std::string& dir, std::string& error, const AssetNames& needed) {
  const fs::path root(dir);
  const fs::path manifest_path = root / "manifest.json";
  const std::string manifest_name = manifest_path.string();
  const std::string manifest_shown = shown(manifest_name);
  std::string text;
  if (!read_file_whole(manifest_name, kMaxManifestBytes, text, error)) return false;
  json manifest = json::parse(text, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object()) {
    error = shown(manifest_name) + ": not a valid manifest";
    return false;
  }
  auto section = [&](const char* name, const std::vector<std::string>& names, const char* kind) -> const json* {
    static const json empty = json::object();
    auto it = manifest.find(name);
    const json* s = it == manifest.end() ? &empty : &*it;
    if (!s->is_object()) {
      error = manifest_shown + ": " + name + " must be an object of named entries";
      return nullptr;
    }
    for (const std::string& n : names) {
      if (!s->contains(n)) {
        error = manifest_shown + ": no " + kind + " " + n + ", which the app needs";
        return nullptr;
      }
    }
    return s;
  };
  const json* sprites = section("sprites", needed.sprites, "sprite");
  const json* fonts = sprites ? section("fonts", needed.fonts, "font") : nullptr;
  const json* sounds = fonts ? section("sounds", needed.sounds, "sound") : nullptr;
  if (!sounds) return false;

  std::vector<std::pair<std::string, SpriteInfo>> infos;
  std::vector<Renderer::SheetRequest> requests;
  for (auto& [name, s] : sprites->items()) {
    EntryReader entry(manifest_shown + ": sprite " + shown(name), s, error);
    const std::string file = entry.file();
    SpriteInfo info;
    info.frame_w = entry.whole("frame_w", 1, kMaxFramePixels, std::nullopt);
    info.frame_h = entry.whole("frame_h", 1, kMaxFramePixels, std::nullopt);
    info.columns = entry.whole("columns", 1, kMaxFrames, 1);
    info.count = entry.whole("count", 1, kMaxFrames, 1);
    info.density = entry.number("density", kMinDensity, kMaxDensity, 1);
    // A sheet may come as horizontal bands, `file` the top one.
    const std::vector<std::string> below = entry.files("below");
    if (!entry.ok() || !readable(root / file, error)) return false;
    std::vector<std::string> below_paths;
    for (const std::string& band : below) {
      if (!readable(root / band, error)) return false;
      below_paths.push_back((root / band).string());
    }
    // Pictures are resampled once, at load, to the renderer's own density, so
    // that drawing them at scale 1 is a plain copy.
    const double scale = game.renderer().density() / info.density;
    requests.push_back({(root / file).string(), info.frame_w, info.frame_h, scale, std::move(below_paths)});
    if (scale != 1) {
      const double logical_w = info.frame_w / info.density;
      info.frame_w = static_cast<int>(std::lround(info.frame_w * scale));
      info.frame_h = static_cast<int>(std::lround(info.frame_h * scale));
      info.density = info.frame_w / logical_w;
    }
    infos.emplace_back(name, info);
  }
  std::vector<SheetHandle> sheets = game.renderer().load_sheets(requests, error);
  if (sheets.size() != infos.size()) return false;
  for (std::size_t i = 0; i < infos.size(); ++i) {
    auto& [name, info] = infos[i];
    info.sheet = sheets[i];
    // Counted in 64 bits, where no product of the manifest's bounds overflows.
    const std::int64_t columns = std::min(info.count, info.columns);
    const std::int64_t rows = (static_cast<std::int64_t>(info.count) + info.columns - 1) / info.columns;
    if (game.renderer().sheet_width(info.sheet) < info.frame_w * columns ||
        game.renderer().sheet_height(info.sheet) < info.frame_h * rows) {
      error = shown(requests[i].path) + ": smaller than its " + std::to_string(info.count) + " frames";
      return false;
    }
    game.registry().add_sprite(name, info);
  }

  for (auto& [name, f] : fonts->items()) {
    EntryReader entry(manifest_shown + ": font " + shown(name), f, error);
    const std::string file = entry.file();
    const int size = entry.whole("size", 1, kMaxFontSize, 24);
    if (!entry.ok() || !readable(root / file, error)) return false;
    FontHandle font = game.renderer().load_font((root / file).string(), size, error);
    if (!font) return false;
    game.registry().add_font(name, font);
  }

  for (auto& [name, snd] : sounds->items()) {
    EntryReader entry(manifest_shown + ": sound " + shown(name), snd, error);
    const std::string file = entry.file();
    const double seconds = entry.number("seconds", 0, kMaxSoundSeconds, 0);
    if (!entry.ok() || !readable(root / file, error)) return false;
    if (!game.audio().load(name, (root / file).string(), seconds, error)) return false;
  }
  return true;
}

std::string default_assets_dir(const std::string& program_path) {
  std::error_code ec;
  // Started through PATH (as a desktop launcher does), argv[0] is a bare name;
  // the kernel knows where the program really is.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::weakly_canonical(fs::path(program_path), ec);
  if (ec) exe = fs::path(program_path);
  const fs::path here = exe.parent_path();
  for (const fs::path& candidate : {here / "assets", here.parent_path() / "assets",
                                    here.parent_path() / "share" / "tarot" / "assets"}) {
    if (fs::exists(candidate / "manifest.json", ec)) return candidate.string();
  }
  return "";
}

}  // namespace tarot
