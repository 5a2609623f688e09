/*
 * Supplies the arithmetic for making sounds: oscillators read one-cycle tables, biquads shape
 * tone, an envelope shapes level, and tracks are then summed, given reverb and scaled to a peak.
 * Oscillator phase is counted in cycles, and the filters are tuned for kRate. Tables are filled
 * once and then only read, while Biquad, Comb and Allpass carry state between samples, so an
 * instance must be fed one signal in time order.
 */
#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace art::synth {

namespace {

// Steps per cycle. Tables hold one entry more, a copy of the start, so interpolation can read i +
// 1 from the last step without wrapping.
constexpr int kSineSize = 4096;

const std::array<float, kSineSize + 1> kSine = [] {
  std::array<float, kSineSize + 1> a{};
  for (int i = 0; i <= kSineSize; ++i) a[static_cast<size_t>(i)] = static_cast<float>(std::sin(2 * M_PI * i / kSineSize));
  return a;
}();

}  // namespace

// Note 69 is 440 Hz and 12 notes double it, so 81 gives 880. Fractional notes work.
double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Phase is folded into one cycle, then neighbours are blended: 2.3 becomes 0.3, lands at 1228.8,
// and mixes entries 1228 and 1229 with weight 0.8 on the second.
float sine(double phase) {
  if (phase >= 1 || phase < 0) phase -= std::floor(phase);
  const double x = phase * kSineSize;
  const int i = static_cast<int>(x);
  const float f = static_cast<float>(x - i);
  return kSine[static_cast<size_t>(i)] + (kSine[static_cast<size_t>(i) + 1] - kSine[static_cast<size_t>(i)]) * f;
}

Wavetable::Wavetable(const std::vector<double>& harmonics) : table_(kSineSize + 1) {
  double peak = 0;
  for (int i = 0; i <= kSineSize; ++i) {
    double v = 0;
    for (size_t h = 0; h < harmonics.size(); ++h) v += harmonics[h] * std::sin(2 * M_PI * (h + 1) * i / kSineSize);
    table_[static_cast<size_t>(i)] = static_cast<float>(v);
    peak = std::max(peak, std::fabs(v));
  }
  // Scaling by the measured peak puts the loudest point at 1 whatever the harmonics add up to.
  for (float& v : table_) v = static_cast<float>(v / peak);
}

float Wavetable::at(double phase) const {
  if (phase >= 1 || phase < 0) phase -= std::floor(phase);
  const double x = phase * kSineSize;
  const int i = static_cast<int>(x);
  const float f = static_cast<float>(x - i);
  return table_[static_cast<size_t>(i)] + (table_[static_cast<size_t>(i) + 1] - table_[static_cast<size_t>(i)]) * f;
}

Biquad Biquad::lowpass(double hz, double q) {
  Biquad f;
  const double w = 2 * M_PI * hz / kRate, c = std::cos(w), a = std::sin(w) / (2 * q);
  // Every coefficient is divided by a0 here, so process() needs no division. At 11025 Hz and q
  // 0.707 the b terms sum to 1.172, as does 1 + a1 + a2, so a constant input passes at gain 1.
  const double a0 = 1 + a;
  f.b0_ = (1 - c) / 2 / a0;
  f.b1_ = (1 - c) / a0;
  f.b2_ = (1 - c) / 2 / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - a) / a0;
  return f;
}

Biquad Biquad::highpass(double hz, double q) {
  Biquad f;
  const double w = 2 * M_PI * hz / kRate, c = std::cos(w), a = std::sin(w) / (2 * q);
  const double a0 = 1 + a;
  // The b terms sum to zero, which removes any constant offset.
  f.b0_ = (1 + c) / 2 / a0;
  f.b1_ = -(1 + c) / a0;
  f.b2_ = (1 + c) / 2 / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - a) / a0;
  return f;
}

Biquad Biquad::bandpass(double hz, double q) {
  Biquad f;
  const double w = 2 * M_PI * hz / kRate, c = std::cos(w), a = std::sin(w) / (2 * q);
  const double a0 = 1 + a;
  f.b0_ = a / a0;
  f.b1_ = 0;
  f.b2_ = -a / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - a) / a0;
  return f;
}

float Biquad::process(float x) {
  // Transposed direct form II.
  const double y = b0_ * x + z1_;
  // Uses the old z2_, so it must run before the next line replaces it.
  z1_ = b1_ * x - a1_ * y + z2_;
  z2_ = b2_ * x - a2_ * y;
  return static_cast<float>(y);
}

// With attack 0.01, hold 0.1 and release 0.2, t = 0.21 is halfway through the release and gives
// 0.5. A zero attack or release skips its division.
double envelope(double t, double attack, double hold, double release) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  t -= attack;
  if (t < hold) return 1;
  t -= hold;
  if (t >= release) return 0;
  // Smoothstep release: it reaches zero with no corner, so no click.
  const double u = 1 - t / release;
  return u * u * (3 - 2 * u);
}

void mix_into(Track& dst, const Track& src, long start, float gain, bool wrap) {
  const long n = static_cast<long>(dst.size());
  if (n == 0) return;
  size_t i = 0;
  long j = start;
  if (wrap) {
    j %= n;
    // The remainder keeps the sign of j: with n = 10, -3 stays -3 and becomes 7 here.
    if (j < 0) j += n;
  } else if (j < 0) {
    i = static_cast<size_t>(-j);
    j = 0;
  }
  while (i < src.size()) {
    // Copies up to the end of dst at a time. Wrapping 25 samples into 10 from index 8 takes runs
    // of 2, 10, 10 and 3.
    const size_t run = std::min(src.size() - i, static_cast<size_t>(n - j));
    float* d = dst.data() + j;
    const float* s = src.data() + i;
    for (size_t k = 0; k < run; ++k) d[k] += s[k] * gain;
    i += run;
    j = 0;
    if (!wrap) break;
  }
}

namespace {

class Comb {
 public:
  Comb(int size, double feedback, double damp) : buf_(static_cast<size_t>(size), 0.f), fb_(feedback), damp_(damp) {}
  float process(float x) {
    const float y = buf_[pos_];
    // One-pole smoothing inside the feedback loop: a higher damp dulls each repeat further.
    store_ = static_cast<float>(y * (1 - damp_) + store_ * damp_);
    buf_[pos_] = static_cast<float>(x + store_ * fb_);
    if (++pos_ == buf_.size()) pos_ = 0;
    return y;
  }

 private:
  std::vector<float> buf_;
  size_t pos_ = 0;
  float store_ = 0;
  double fb_, damp_;
};

class Allpass {
 public:
  explicit Allpass(int size) : buf_(static_cast<size_t>(size), 0.f) {}
  float process(float x) {
    const float b = buf_[pos_];
    const float y = -x + b;
    buf_[pos_] = x + b * 0.5f;
    if (++pos_ == buf_.size()) pos_ = 0;
    return y;
  }

 private:
  std::vector<float> buf_;
  size_t pos_ = 0;
};

}  // namespace

Stereo reverb(const Stereo& in, double room, double damp, double wet, bool circular) {
  static const int comb_sizes[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int ap_sizes[4] = {556, 441, 341, 225};
  const int spread = 23;
  // Room 0 to 1 maps to 0.7 to 0.98. Feedback must stay below 1 or the tail never dies away.
  const double feedback = 0.7 + 0.28 * room;
  Stereo out(in.size());
  for (int ch = 0; ch < 2; ++ch) {
    std::vector<Comb> combs;
    std::vector<Allpass> aps;
    // The second channel's delays are 23 samples longer, so the same mono input gives two
    // different tails.
    for (int s : comb_sizes) combs.emplace_back(s + ch * spread, feedback, damp);
    for (int s : ap_sizes) aps.emplace_back(s + ch * spread);
    const Track& x = ch == 0 ? in.l : in.r;
    Track& y = ch == 0 ? out.l : out.r;
    // For a loop, a first pass over the end of the loop fills the reverb with
    // its tail (which has died away long before that stretch is over), and the
    // pass over the whole loop is the one kept.
    const size_t warm = circular ? std::min(x.size(), static_cast<size_t>(12 * kRate)) : 0;
    for (size_t i = x.size() - warm; i < x.size(); ++i) {
      // Must match the scaling in the pass below, or the tail would change level at the loop
      // point.
      const float mono = (in.l[i] + in.r[i]) * 0.5f * 0.08f;
      float acc = 0;
      for (Comb& c : combs) acc += c.process(mono);
      for (Allpass& a : aps) acc = a.process(acc);
    }
    for (size_t i = 0; i < x.size(); ++i) {
      const float mono = (in.l[i] + in.r[i]) * 0.5f * 0.08f;
      float acc = 0;
      for (Comb& c : combs) acc += c.process(mono);
      for (Allpass& a : aps) acc = a.process(acc);
      // The dry part drops half as fast as the wet part rises: wet 0.3 mixes 0.85 dry with 0.3
      // reverb.
      y[i] = static_cast<float>(x[i] * (1 - wet * 0.5) + acc * wet);
    }
  }
  return out;
}

void normalise(Stereo& s, double peak) {
  // The tiny floor keeps the division finite for silence. One gain serves both channels, which
  // preserves their balance.
  float m = 1e-9f;
  for (size_t i = 0; i < s.size(); ++i) m = std::max({m, std::fabs(s.l[i]), std::fabs(s.r[i])});
  const float g = static_cast<float>(peak / m);
  for (size_t i = 0; i < s.size(); ++i) {
    s.l[i] *= g;
    s.r[i] *= g;
  }
}

void normalise(Track& t, double peak) {
  float m = 1e-9f;
  for (float v : t) m = std::max(m, std::fabs(v));
  const float g = static_cast<float>(peak / m);
  for (float& v : t) v *= g;
}

}  // namespace art::synth
