// A small synthesiser for the app's sounds: table oscillators, envelopes, FM
// voices, filtered noise bursts and a reverb, all deterministic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"  // Rng

namespace art::synth {

inline constexpr int kRate = 44100;

// One channel of samples in [-1, 1].
using Track = std::vector<float>;

struct Stereo {
  Track l, r;
  explicit Stereo(size_t n = 0) : l(n, 0.f), r(n, 0.f) {}
  size_t size() const { return l.size(); }
};

double midi_hz(double note);

// Sine by table lookup, phase in cycles.
float sine(double phase);

// A single-cycle wavetable with the given harmonic amplitudes (index 0 = fundamental).
class Wavetable {
 public:
  explicit Wavetable(const std::vector<double>& harmonics);
  float at(double phase) const;

 private:
  std::vector<float> table_;
};

// RBJ biquad filter.
class Biquad {
 public:
  static Biquad lowpass(double hz, double q = 0.707);
  static Biquad highpass(double hz, double q = 0.707);
  static Biquad bandpass(double hz, double q);
  float process(float x);
  void reset() { z1_ = z2_ = 0; }

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double z1_ = 0, z2_ = 0;
};

// A note envelope: linear attack, then hold, then exponential-ish release.
double envelope(double t, double attack, double hold, double release);

// Adds `src` into `dst` starting at sample `start`, wrapping round the end when
// `wrap` (for loops), dropping what falls outside otherwise.
void mix_into(Track& dst, const Track& src, long start, float gain, bool wrap);

// Stereo reverb (parallel combs into allpasses). With `circular` the input is
// treated as one period of a loop, so the tail that rings past the end comes
// back at the start and the loop stays seamless.
Stereo reverb(const Stereo& in, double room, double damp, double wet, bool circular);

// Scales so that the highest peak is `peak`.
void normalise(Stereo& s, double peak);
void normalise(Track& t, double peak);

}  // namespace art::synth
