#include "sounds.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "synth.h"

namespace art {

using namespace synth;

namespace {

size_t samples(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

// ---------------------------------------------------------------- the music

// Calm music in D minor at 64 beats a minute: 16 bars of 4 beats, exactly 60
// seconds. Every note is written into the loop modulo its length, so what rings
// past the end sounds again at the start, and the reverb runs round the loop:
// the last sample leads into the first as smoothly as any two in the middle.
constexpr double kBeat = 60.0 / 64.0;
constexpr int kBars = 16;
constexpr double kLoopSeconds = kBars * 4 * kBeat;

struct Chord {
  int bass;
  std::vector<int> pad;
  std::vector<int> arp;
};

const std::vector<Chord>& progression() {
  // Two bars each: Dm9, Bbmaj7, Fmaj7, Cadd9, Gm9, Bbmaj7(#11), Am, A; the A
  // major at the end leads back into the Dm of the start.
  static const std::vector<Chord> chords = {
      {38, {50, 53, 57, 60, 64}, {62, 65, 69, 72, 76, 69}},
      {34, {50, 53, 57, 58, 62}, {58, 62, 65, 69, 74, 65}},
      {41, {53, 57, 60, 64}, {60, 64, 69, 72, 76, 67}},
      {36, {48, 55, 62, 64}, {60, 62, 67, 71, 74, 64}},
      {43, {50, 55, 58, 62, 65}, {58, 62, 65, 69, 74, 67}},
      {34, {50, 53, 57, 62, 64}, {58, 62, 64, 69, 72, 65}},
      {45, {52, 57, 60, 64}, {57, 60, 64, 69, 72, 64}},
      {45, {52, 57, 61, 64}, {57, 61, 64, 69, 73, 64}},
  };
  return chords;
}

struct MelodyNote {
  int bar;
  double beat, beats;
  int note;
};

const std::vector<MelodyNote>& melody() {
  static const std::vector<MelodyNote> m = {
      {0, 0, 2, 69},  {0, 2, 1, 72},  {0, 3, 1, 76},  {1, 0, 3, 74},  {2, 0, 2, 77},  {2, 2, 2, 74},
      {3, 0, 3, 69},  {3, 3, 1, 72},  {4, 0, 2, 72},  {4, 2, 1, 69},  {4, 3, 1, 72},  {5, 0, 3, 76},
      {6, 0, 2, 79},  {6, 2, 2, 76},  {7, 0, 4, 74},  {8, 0, 2, 70},  {8, 2, 1, 74},  {8, 3, 1, 77},
      {9, 0, 3, 69},  {10, 0, 2, 77}, {10, 2, 2, 76}, {11, 0, 3, 74}, {11, 3, 1, 72}, {12, 0, 2, 72},
      {12, 2, 2, 76}, {13, 0, 4, 69}, {14, 0, 2, 74}, {14, 2, 2, 76}, {15, 0, 2, 73}, {15, 2, 2, 76},
  };
  return m;
}

// A warm pad: every note of the chord in two slightly detuned voices of a soft
// wavetable, spread left and right, under one slow swell.
Stereo pad_chord(const std::vector<int>& notes, double seconds, const Wavetable& wt) {
  const double release = 2.8, attack = 1.6;
  Stereo out(samples(seconds + release));
  std::vector<double> step, phase;
  for (int note : notes)
    for (int v = -1; v <= 1; v += 2) {
      step.push_back(midi_hz(note + v * 0.07) / kRate);
      phase.push_back(0.37 * (note % 7) + 0.5 * (v + 1));
    }
  for (size_t i = 0; i < out.size(); ++i) {
    const double env = envelope(static_cast<double>(i) / kRate, attack, std::max(0.0, seconds - attack), release);
    double left = 0, right = 0;
    for (size_t k = 0; k < step.size(); ++k) {
      const double v = wt.at(phase[k]);
      phase[k] += step[k];
      if (phase[k] >= 1) phase[k] -= 1;
      // Voices alternate sides; the detuning makes them drift around the middle.
      if (k % 2 == 0) {
        left += v * 0.8;
        right += v * 0.2;
      } else {
        left += v * 0.2;
        right += v * 0.8;
      }
    }
    out.l[i] = static_cast<float>(left * env);
    out.r[i] = static_cast<float>(right * env);
  }
  return out;
}

// A plucked glassy tone: FM with a decaying index. Envelopes step by constant
// factors and phases by constant increments, which keeps the synthesis quick.
Track fm_note(int note, double ratio, double index, double decay, double seconds) {
  Track t(samples(seconds));
  const double hz = midi_hz(note);
  const double dc = hz / kRate, dm = hz * ratio / kRate;
  const double k_env = std::exp(-1.0 / (decay * kRate));
  const double k_idx = std::exp(-1.0 / (decay * 0.35 * kRate));
  const size_t attack = samples(0.004), tail = samples(0.05);
  double pc = 0, pm = 0, env = 1, idx = index / (2 * M_PI);
  for (size_t i = 0; i < t.size(); ++i) {
    double v = sine(pc + sine(pm) * idx) * env;
    if (i < attack) v *= static_cast<double>(i) / attack;
    // Fade the last 50 ms so the note ends on nothing.
    const size_t left = t.size() - i;
    if (left < tail) v *= static_cast<double>(left) / tail;
    t[i] = static_cast<float>(v);
    pc += dc;
    if (pc >= 1) pc -= 1;
    pm += dm;
    if (pm >= 1) pm -= 1;
    env *= k_env;
    idx *= k_idx;
  }
  return t;
}

Track bass_note(int note, double seconds) {
  const double release = 2.0;
  Track t(samples(seconds + release));
  const double hz = midi_hz(note);
  double ph = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const double time = static_cast<double>(i) / kRate;
    const double env = envelope(time, 0.4, std::max(0.0, seconds - 0.4), release);
    t[i] = static_cast<float>((sine(ph) + 0.25 * sine(2 * ph) + 0.08 * sine(3 * ph)) * env);
    ph += hz / kRate;
  }
  return t;
}

Stereo render_music() {
  const size_t n = samples(kLoopSeconds);
  Stereo dry(n);
  const Wavetable pad_wt({1.0, 0.42, 0.22, 0.12, 0.07, 0.04, 0.02});
  const double bar = 4 * kBeat;
  Rng rng(64);
  const auto& chords = progression();
  for (size_t c = 0; c < chords.size(); ++c) {
    const double start = c * 2 * bar;
    const long s0 = static_cast<long>(samples(start));
    const double len = 2 * bar;
    Stereo pad = pad_chord(chords[c].pad, len, pad_wt);
    mix_into(dry.l, pad.l, s0, 0.09f, true);
    mix_into(dry.r, pad.r, s0, 0.09f, true);
    Track b = bass_note(chords[c].bass, len);
    mix_into(dry.l, b, s0, 0.11f, true);
    mix_into(dry.r, b, s0, 0.11f, true);
    // A slow arpeggio, up and back over the chord, on the eighths.
    const std::vector<int>& arp = chords[c].arp;
    for (int e = 0; e < 16; ++e) {
      if (e % 8 == 7) continue;  // a breath at the end of each bar
      const int step = e % 8;
      const int idx = step < 5 ? step : 8 - step;
      const int note = arp[static_cast<size_t>(idx % static_cast<int>(arp.size()))];
      const double t0 = start + e * kBeat / 2;
      Track t = fm_note(note, 1.0, 1.6, 0.8, 2.6);
      const double vel = 0.07 + 0.025 * rng.uniform();
      const double pan = 0.3 + 0.4 * ((e * 5) % 8) / 7.0;
      mix_into(dry.l, t, static_cast<long>(samples(t0)), static_cast<float>(vel * (1 - pan) * 2), true);
      mix_into(dry.r, t, static_cast<long>(samples(t0)), static_cast<float>(vel * pan * 2), true);
    }
  }
  // The melody, a soft bell.
  for (const MelodyNote& m : melody()) {
    const double t0 = m.bar * bar + m.beat * kBeat;
    Track t = fm_note(m.note, 3.5, 1.3, 1.1 + 0.3 * m.beats, 4.4);
    Track t2 = fm_note(m.note - 12, 1.0, 0.8, 0.9 + 0.3 * m.beats, 3.6);
    const long s = static_cast<long>(samples(t0));
    mix_into(dry.l, t, s, 0.1f, true);
    mix_into(dry.r, t, s + 220, 0.1f, true);
    mix_into(dry.l, t2, s, 0.06f, true);
    mix_into(dry.r, t2, s, 0.06f, true);
  }
  Stereo wet = reverb(dry, 0.85, 0.45, 0.9, true);
  normalise(wet, 0.72);
  return wet;
}

// ---------------------------------------------------------------- effects

// A burst of band-passed noise with a fast attack and exponential decay.
void noise_burst(Track& out, Rng& rng, double at, double dur, double hz, double q, double gain) {
  Biquad bp = Biquad::bandpass(hz, q);
  const size_t n = samples(dur);
  const long s0 = static_cast<long>(samples(at));
  for (size_t i = 0; i < n + samples(0.01); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env = i < n ? std::min(1.0, t / 0.0006) * std::exp(-t / (dur * 0.35)) : 0.0;
    const float x = static_cast<float>((rng.uniform() * 2 - 1) * env);
    const long j = s0 + static_cast<long>(i);
    if (j >= 0 && j < static_cast<long>(out.size())) out[static_cast<size_t>(j)] += static_cast<float>(bp.process(x) * gain);
  }
}

// A soft thump: a low sine with a quick pitch drop and some dull noise.
void thump(Track& out, Rng& rng, double at, double gain) {
  Biquad lp = Biquad::lowpass(900);
  const long s0 = static_cast<long>(samples(at));
  double ph = 0;
  for (size_t i = 0; i < samples(0.09); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = 120 + 90 * std::exp(-t / 0.015);
    const double env = std::min(1.0, t / 0.001) * std::exp(-t / 0.022);
    const double v = sine(ph) * 0.6 + lp.process(static_cast<float>(rng.uniform() * 2 - 1)) * 0.9;
    ph += hz / kRate;
    const long j = s0 + static_cast<long>(i);
    if (j < static_cast<long>(out.size())) out[static_cast<size_t>(j)] += static_cast<float>(v * env * gain);
  }
}

// Smooth fade over the last `seconds`, so every effect ends on silence.
void fade_out(Track& t, double seconds) {
  const size_t n = std::min(t.size(), samples(seconds));
  for (size_t i = 0; i < n; ++i) {
    const double k = static_cast<double>(i) / static_cast<double>(n);
    t[t.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(M_PI * k));
  }
}

Track render_click() {
  Track t(samples(0.12));
  Rng rng(3);
  noise_burst(t, rng, 0.0, 0.006, 3200, 1.2, 0.5);
  double ph = 0, ph2 = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const double time = static_cast<double>(i) / kRate;
    const double env = std::min(1.0, time / 0.0008) * std::exp(-time / 0.009);
    const double env2 = std::min(1.0, time / 0.001) * std::exp(-time / 0.016);
    t[i] += static_cast<float>(sine(ph) * env * 0.35 + sine(ph2) * env2 * 0.3);
    ph += (1650 - 300 * std::min(1.0, time / 0.02)) / kRate;
    ph2 += 560.0 / kRate;
  }
  fade_out(t, 0.04);
  normalise(t, 0.55);
  return t;
}

// A riffle shuffle: two riffles of the halves falling together, a bridge as the
// cards cascade, and two taps squaring the deck.
Track render_shuffle() {
  Track t(samples(2.0));
  Rng rng(11);
  auto riffle = [&](double start, double length, int cards, double gain) {
    for (int k = 0; k < cards; ++k) {
      const double u = (k + rng.uniform() * 0.6) / cards;
      // Slow, quick, slow: the riffle speeds up and settles.
      const double at = start + length * (u - 0.12 * std::sin(2 * M_PI * u));
      const double loud = gain * (0.55 + 0.45 * std::sin(M_PI * u)) * (0.7 + 0.3 * rng.uniform());
      noise_burst(t, rng, at, 0.003 + 0.003 * rng.uniform(), 2200 + 2600 * rng.uniform(), 1.6, loud);
    }
  };
  // Under the flicks, the brush of the cards on one another.
  auto bed = [&](double start, double length, double gain) {
    Biquad bp = Biquad::bandpass(3500, 0.7);
    for (size_t i = samples(start); i < samples(start + length); ++i) {
      const double u = (static_cast<double>(i) / kRate - start) / length;
      const double env = std::pow(std::sin(M_PI * u), 0.6) * gain;
      t[i] += static_cast<float>(bp.process(static_cast<float>(rng.uniform() * 2 - 1)) * env);
    }
  };
  bed(0.06, 0.62, 0.12);
  bed(0.74, 0.5, 0.1);
  riffle(0.06, 0.62, 52, 0.9);
  riffle(0.74, 0.5, 44, 0.8);
  // The bridge: cards sliding into one another, a soft whirr of noise.
  {
    Biquad bp = Biquad::bandpass(2600, 0.8);
    const double a = 1.28, b = 1.62;
    for (size_t i = samples(a); i < samples(b); ++i) {
      const double u = (static_cast<double>(i) / kRate - a) / (b - a);
      const double env = std::sin(M_PI * u) * std::sin(M_PI * u) * 0.35;
      t[i] += static_cast<float>(bp.process(static_cast<float>(rng.uniform() * 2 - 1)) * env);
    }
    for (int k = 0; k < 26; ++k) {
      const double u = (k + rng.uniform()) / 26;
      noise_burst(t, rng, a + (b - a) * u, 0.0025, 3000 + 2500 * rng.uniform(), 1.8,
                  0.45 * std::sin(M_PI * u) + 0.05);
    }
  }
  thump(t, rng, 1.7, 0.55);
  thump(t, rng, 1.84, 0.4);
  fade_out(t, 0.06);
  normalise(t, 0.7);
  return t;
}

// Cards dealt onto the table: each slides off the deck and lands with a soft slap.
Track render_deal() {
  Track t(samples(1.0));
  Rng rng(21);
  for (int k = 0; k < 3; ++k) {
    const double at = 0.03 + k * 0.3;
    const double slide = 0.11;
    Biquad bp = Biquad::bandpass(2400, 0.9);
    const size_t s0 = samples(at);
    for (size_t i = 0; i < samples(slide); ++i) {
      const double u = static_cast<double>(i) / static_cast<double>(samples(slide));
      const double env = std::sin(M_PI * u) * (0.4 + 0.6 * u) * 0.5;
      t[s0 + i] += static_cast<float>(bp.process(static_cast<float>(rng.uniform() * 2 - 1)) * env);
    }
    noise_burst(t, rng, at + slide, 0.012, 1800, 0.7, 0.9);
    thump(t, rng, at + slide, 0.35);
  }
  fade_out(t, 0.08);
  normalise(t, 0.7);
  return t;
}

// ---------------------------------------------------------------- encoding

// The music has almost nothing above 6 kHz: at half the rate it is the same to
// the ear in about two thirds of the bytes. A loop is filtered as the loop it is
// (the filters start from its end), so that it still joins without a click.
Track half_rate(const Track& x) {
  Biquad a = Biquad::lowpass(9500, 0.54), b = Biquad::lowpass(9500, 1.31);  // fourth-order Butterworth
  const size_t warm = std::min<size_t>(x.size(), 8192);
  for (size_t i = x.size() - warm; i < x.size(); ++i) b.process(a.process(x[i]));
  Track out(x.size() / 2);
  for (size_t i = 0; i < out.size() * 2; ++i) {
    const float y = b.process(a.process(x[i]));
    if (i % 2 == 0) out[i / 2] = y;
  }
  return out;
}

bool encode(const std::filesystem::path& path, const std::vector<const Track*>& channels, float quality, int serial,
            bool loop, std::string* error, int rate = kRate) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    *error = "cannot write " + path.string();
    return false;
  }
  vorbis_info vi;
  vorbis_info_init(&vi);
  const int ch = static_cast<int>(channels.size());
  if (vorbis_encode_init_vbr(&vi, ch, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    std::fclose(f);
    *error = "vorbis encoder refused its settings for " + path.string();
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  if (loop) {
    // Players that honour these tags loop sample-exactly over the whole file.
    vorbis_comment_add_tag(&vc, "LOOPSTART", "0");
    vorbis_comment_add_tag(&vc, "LOOPLENGTH", std::to_string(channels[0]->size()).c_str());
  }
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  ogg_packet header, header_comm, header_code;
  vorbis_analysis_headerout(&vd, &vc, &header, &header_comm, &header_code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &header_comm);
  ogg_stream_packetin(&os, &header_code);
  ogg_page og;
  bool ok = true;
  auto write_page = [&](const ogg_page& p) {
    ok = ok && std::fwrite(p.header, 1, static_cast<size_t>(p.header_len), f) == static_cast<size_t>(p.header_len);
    ok = ok && std::fwrite(p.body, 1, static_cast<size_t>(p.body_len), f) == static_cast<size_t>(p.body_len);
  };
  while (ogg_stream_flush(&os, &og) != 0) write_page(og);

  const size_t n = channels[0]->size();
  const size_t chunk = 4096;
  bool eos = false;
  for (size_t pos = 0; !eos;) {
    const size_t count = std::min(chunk, n - pos);
    if (count > 0) {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(count));
      for (int c = 0; c < ch; ++c)
        std::copy(channels[static_cast<size_t>(c)]->begin() + static_cast<long>(pos),
                  channels[static_cast<size_t>(c)]->begin() + static_cast<long>(pos + count), buf[c]);
      vorbis_analysis_wrote(&vd, static_cast<int>(count));
      pos += count;
    } else {
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) {
          write_page(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    if (count == 0 && !eos) {
      while (ogg_stream_flush(&os, &og) != 0) {
        write_page(og);
        if (ogg_page_eos(&og)) eos = true;
      }
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  if (std::fclose(f) != 0) ok = false;
  if (!ok) *error = "cannot finish writing " + path.string();
  return ok;
}

}  // namespace

std::vector<SoundResult> render_sounds(const std::filesystem::path& dir,
                                       const std::function<bool(const std::string&)>& wanted, std::string* error) {
  std::vector<SoundResult> done;
  struct Effect {
    const char* name;
    Track (*render)();
    int serial;
  };
  const Effect effects[] = {{"snd_boton", render_click, 2}, {"snd_barajar", render_shuffle, 3},
                            {"snd_repartir", render_deal, 4}};
  for (const Effect& e : effects) {
    if (!wanted(e.name)) continue;
    const Track t = e.render();
    if (!encode(dir / (std::string(e.name) + ".ogg"), {&t}, 0.5f, e.serial, false, error)) return done;
    done.push_back({e.name, static_cast<double>(t.size()) / kRate});
  }
  if (wanted("snd_principal")) {
    const Stereo music = render_music();
    const Track l = half_rate(music.l), r = half_rate(music.r);
    if (!encode(dir / "snd_principal.ogg", {&l, &r}, 0.3f, 1, true, error, kRate / 2)) return done;
    done.push_back({"snd_principal", static_cast<double>(music.size()) / kRate});
  }
  return done;
}

}  // namespace art
