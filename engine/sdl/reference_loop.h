// The floor the benchmarks measure the framework against: SDL's software
// renderer drawing the same pictures at the same size, with nothing of ours
// in between.
#pragma once

#include <memory>
#include <string>

namespace tarot {

class ReferenceLoop {
 public:
  // A 1024 x 600 picture in memory, the background and the card sheet of
  // `assets_dir` resampled once to the screen's size, as the headless renderer holds them.
  explicit ReferenceLoop(const std::string& assets_dir);
  ~ReferenceLoop();
  ReferenceLoop(const ReferenceLoop&) = delete;
  ReferenceLoop& operator=(const ReferenceLoop&) = delete;

  // False when the pictures could not be loaded.
  bool ready() const;
  // Clears, draws the background and ten scaled, blended cards, presents.
  void background_and_ten_cards();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tarot
