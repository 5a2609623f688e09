#include "engine/assets.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/game.h"

namespace tarot {
namespace fs = std::filesystem;

bool load_assets(Game& game, const std::string& dir, std::string& error) {
  const fs::path root(dir);
  const fs::path manifest_path = root / "manifest.json";
  std::ifstream in(manifest_path);
  if (!in) {
    error = manifest_path.string() + ": missing";
    return false;
  }
  nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object()) {
    error = manifest_path.string() + ": not a valid manifest";
    return false;
  }
  auto bad = [&](const std::string& what) {
    error = manifest_path.string() + ": bad entry " + what;
    return false;
  };

  const nlohmann::json sprites = manifest.value("sprites", nlohmann::json::object());
  std::vector<std::pair<std::string, SpriteInfo>> infos;
  std::vector<Renderer::SheetRequest> requests;
  for (auto& [name, s] : sprites.items()) {
    if (!s.is_object() || !s.contains("file") || !s["file"].is_string()) return bad(name);
    SpriteInfo info;
    info.frame_w = s.value("frame_w", 0);
    info.frame_h = s.value("frame_h", 0);
    info.columns = s.value("columns", 1);
    info.count = s.value("count", 1);
    info.density = s.value("density", 1.0);
    if (info.frame_w <= 0 || info.frame_h <= 0 || info.columns <= 0 || info.count <= 0 || info.density <= 0) {
      return bad(name);
    }
    // Pictures are resampled once, at load, to the renderer's own density, so
    // that drawing them at scale 1 is a plain copy.
    const double scale = game.renderer().density() / info.density;
    requests.push_back({(root / s["file"].get<std::string>()).string(), info.frame_w, info.frame_h, scale});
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
    int rows = (info.count + info.columns - 1) / info.columns;
    if (game.renderer().sheet_width(info.sheet) < info.frame_w * std::min(info.count, info.columns) ||
        game.renderer().sheet_height(info.sheet) < info.frame_h * rows) {
      error = requests[i].path + ": smaller than its " + std::to_string(info.count) + " frames";
      return false;
    }
    game.add_sprite(name, info);
  }

  const nlohmann::json fonts = manifest.value("fonts", nlohmann::json::object());
  for (auto& [name, f] : fonts.items()) {
    if (!f.is_object() || !f.contains("file") || !f["file"].is_string()) return bad(name);
    const std::string file = (root / f["file"].get<std::string>()).string();
    FontHandle font = game.renderer().load_font(file, f.value("size", 24), error);
    if (!font) return false;
    game.add_font(name, font);
  }

  const nlohmann::json sounds = manifest.value("sounds", nlohmann::json::object());
  for (auto& [name, snd] : sounds.items()) {
    if (!snd.is_object() || !snd.contains("file") || !snd["file"].is_string()) return bad(name);
    const std::string file = (root / snd["file"].get<std::string>()).string();
    if (!fs::exists(file)) {
      error = file + ": missing";
      return false;
    }
    if (!game.audio().load(name, file, snd.value("seconds", 0.0), error)) return false;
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
