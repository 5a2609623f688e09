// The asset manifest: any bytes as manifest.json, in a folder that holds one
// small picture, font and sound file for its entries to name. Loading either
// succeeds or fails with a one-line message; nothing else may happen.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/assets.h"
#include "engine/game.h"
#include "tests/engine/fake_renderer.h"

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
  static const fs::path dir = [] {
    char tmpl[] = "/tmp/fuzz_manifest_XXXXXX";
    const fs::path d = mkdtemp(tmpl);
    for (const char* name : {"a.png", "b.otf", "c.ogg"}) std::ofstream(d / name) << "bytes";
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& dir = folder();
  std::ofstream(dir / "manifest.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  tarot::testing::FakeRenderer renderer;
  tarot::HeadlessAudio audio;
  tarot::testing::FakeDevice device;
  tarot::RecordingAdNetwork ads{[](const std::string&) {}};
  tarot::Game game{{&renderer, &audio, &device, &ads}};
  std::string error;
  if (!tarot::load_assets(game, dir.string(), error, {{"a"}, {}, {}})) {
    if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();
  }
  return 0;
}
