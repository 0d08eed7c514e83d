// Synthesises the game's sound effects and music loop as mono Ogg Vorbis files (what
// both the desktop's and the browser's SDL_mixer play; a tenth of the size of PCM).
//
//   sfx <out-dir>        writes every clip into <out-dir> (assets/sounds)
//
// Every clip is made from a few oscillators, noise, pitch sweeps, envelopes and a
// one-pole filter, from a fixed seed, so re-running the tool gives the same files.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <vorbis/vorbisenc.h>

namespace {

// Samples per second for synthesis and encoding alike. Every duration and frequency below is
// turned into samples through it, so changing it changes the length of each buffer but not how
// long a clip plays. Half of it, 11025 Hz, is the highest pitch a clip can hold.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buf = std::vector<float>;

// A linear congruential generator that relies on unsigned 32-bit wrap-around. The output takes
// bits 8 to 23, since the lowest bits of such a generator repeat after very few steps. The 16-bit
// value 0 maps to -1 and 65535 to just under 1. The same seed gives the same sequence, which keeps
// the clips repeatable.
struct Noise {
    uint32_t s;
    explicit Noise(uint32_t seed) : s(seed) {}
    float operator()() {
        s = s * 1664525u + 1013904223u;
        return float((s >> 8) & 0xFFFF) / 32768.0f - 1.0f;
    }
};

// Seconds to whole samples, rounded towards zero: 0.004 s is 88.2 samples and gives 88.
int N(double seconds) { return int(seconds * kRate); }

// Attack / decay envelope with an exponential tail.
float Env(double t, double attack, double length, double curve = 4) {
    // Zero outside the note, so a caller may ask for a time past the end.
    if (t < 0 || t > length) return 0;
    if (t < attack) return float(t / attack);
    // k runs from 0 at the end of the attack to 1 at the end of the note. The floor keeps the
    // division finite when the attack fills the whole length.
    double k = (t - attack) / std::max(1e-6, length - attack);
    // The exponential alone would stop above zero, so the factor (1 - k) brings it to exactly 0 at
    // the end. With curve 4, the level halfway down is exp(-2) * 0.5, about 0.07; with curve 0
    // only the straight line remains.
    return float(std::exp(-curve * k) * (1 - k));
}

// The phase is counted in cycles, not radians, and only its fraction matters, so callers can let
// it grow without wrapping it.
float Osc(const char* shape, double phase) {
    double p = phase - std::floor(phase);
    switch (shape[0]) {
        case 's': return float(std::sin(2 * kPi * p));
        case 'q': return p < 0.5 ? 0.6f : -0.6f;
        case 't': return float(4 * std::abs(p - 0.5) - 1);
        case 'w': return float(2 * p - 1) * 0.6f;
    }
    // An unknown shape is silent rather than an error.
    return 0;
}

// A tone whose pitch slides from f0 to f1 (exponentially) over `len` seconds.
void Tone(Buf& b, double at, double len, double f0, double f1, const char* shape, float amp, double attack = 0.005,
          double curve = 4) {
    // Mixes into the buffer and grows it only when the note runs past its end, so notes can
    // overlap and be added in any order. Sums may exceed 1 here; main sets the final level.
    int start = std::max(0, N(at)), n = N(len);
    if (int(b.size()) < start + n) b.resize(size_t(start + n), 0);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        // Equal times give equal pitch ratios, so a slide from 900 to 1400 Hz passes about 1122 Hz
        // halfway, not 1150. Both frequencies must be above zero, and equal ones hold the pitch.
        double f = f0 * std::pow(f1 / f0, t / len);
        // The phase is accumulated step by step. Computing it as f * t would give wrong pitches
        // during a slide, because f itself changes with t.
        phase += f / kRate;
        b[size_t(start + i)] += amp * Env(t, attack, len, curve) * Osc(shape, phase);
    }
}

// Filtered noise; `cutoff` in Hz slides from c0 to c1.
void Hiss(Buf& b, double at, double len, double c0, double c1, float amp, uint32_t seed, double attack = 0.002,
          double curve = 4, bool highpass = false) {
    int start = std::max(0, N(at)), n = N(len);
    if (int(b.size()) < start + n) b.resize(size_t(start + n), 0);
    Noise rnd(seed);
    float lp = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double c = c0 * std::pow(c1 / c0, t / len);
        // The one-pole coefficient for the current cutoff: 600 Hz gives about 0.16, 9000 Hz about
        // 0.92. It stays between 0 and 1 for any positive cutoff, so the filter cannot run away.
        float a = float(1 - std::exp(-2 * kPi * c / kRate));
        float x = rnd();
        lp += a * (x - lp);
        // The high-pass is what the low-pass leaves out, so one filter state serves both. With
        // highpass set, a falling cutoff lets more low sound through instead of less.
        float y = highpass ? x - lp : lp;
        b[size_t(start + i)] += amp * Env(t, attack, len, curve) * y;
    }
}

// Scales the loudest sample to `peak`, then fades the ends. The fades pull the first and last
// samples to 0, which suits one-shot clips but would leave a dip at the seam of a loop; main
// therefore levels loops itself.
void Normalise(Buf& b, float peak = 0.8f) {
    float m = 0;
    for (float v : b) m = std::max(m, std::abs(v));
    // A silent or empty buffer has no peak to divide by and is left as it is.
    if (m > 0)
        for (float& v : b) v *= peak / m;
    // Short fades at both ends so no clip clicks.
    int f = std::min<int>(int(b.size()) / 4, N(0.004));
    // Each fade is at most a quarter of the clip, so the two never overlap. Under four samples f
    // is 0 and the loop does not run.
    for (int i = 0; i < f; ++i) {
        b[size_t(i)] *= float(i) / f;
        b[b.size() - 1 - size_t(i)] *= float(i) / f;
    }
}

// Vorbis quality (-0.1 .. 1): 0.3 keeps the synthesised clips clean at a 22 kHz rate.
constexpr float kQuality = 0.3f;

// Encodes `b` as a mono Ogg Vorbis file. The stream's last granule position is the exact
// sample count, so a decoded loop is as long as the synthesised one. The serial number
// is fixed, so re-running the tool writes the same bytes.
bool WriteOgg(const std::string& path, const Buf& b, int serial) {
    // Replaces an existing file but does not create the folder, so the output folder must exist
    // already.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, kQuality) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "inkway sfx");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    bool ok = true;
    // The page only points into memory owned by the stream, so it is written out before the next
    // libogg call on that stream. Once a write fails, `ok` stays false and later pages are
    // skipped, while the encoding runs on to the common clean-up.
    auto writePage = [&](const ogg_page& og) {
        ok = ok && std::fwrite(og.header, 1, size_t(og.header_len), f) == size_t(og.header_len) &&
             std::fwrite(og.body, 1, size_t(og.body_len), f) == size_t(og.body_len);
    };
    // A Vorbis stream must open with these three packets in this order: identification, comments,
    // codebooks.
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing, unlike pageout, emits a page even when it is not full. That lets the audio packets
    // begin on a fresh page, as Ogg Vorbis requires.
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) writePage(og);
    // The samples in blocks, then an empty write that marks the end of the stream.
    constexpr size_t kBlock = 1024;
    // The loop has no end condition because it needs one pass beyond the data: 2500 samples go in
    // as 1024, 1024 and 452, then 0. An empty buffer goes straight to the closing pass.
    for (size_t at = 0;; at += kBlock) {
        size_t n = at < b.size() ? std::min(kBlock, b.size() - at) : 0;
        if (n > 0) {
            float** in = vorbis_analysis_buffer(&vd, int(n));
            // One channel, so only in[0] is filled. Samples are clamped to the encoder's nominal
            // range of -1 to 1.
            for (size_t i = 0; i < n; ++i) in[0][i] = std::max(-1.0f, std::min(1.0f, b[at + i]));
        }
        vorbis_analysis_wrote(&vd, int(n));
        ogg_packet op;
        // The encoder holds samples back until it can decide on a block, so a pass may yield no
        // block or several. The final empty write releases what is left.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) writePage(og);
            }
        }
        if (n == 0) break;
    }
    while (ogg_stream_flush(&os, &og)) writePage(og);
    // Torn down in reverse order of set-up: the block and the analysis state depend on `vi`, so it
    // is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // fclose comes first so that the file is closed even after a failed write. Its result counts
    // too, since buffered data may fail to reach the disk only at this point.
    return std::fclose(f) == 0 && ok;
}

// Equal temperament: 12 semitones double the frequency. Note(0) is 440 Hz and Note(3), a C, is
// about 523 Hz.
double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// ---- the clips --------------------------------------------------------------

Buf Button() {
    Buf b;
    Tone(b, 0, 0.09, 900, 1400, "sine", 0.7f, 0.002, 6);
    Tone(b, 0, 0.05, 1800, 2200, "tri", 0.2f, 0.001, 8);
    return b;
}
Buf Pickup(int v) {
    Buf b;
    double base = v ? 1319 : 1175;
    // The first note lasts until 0.12 s while the second starts at 0.07 s, so they overlap without
    // a gap. The third tone, at three times the base, is an octave above the second note.
    Tone(b, 0, 0.12, base, base, "sine", 0.6f, 0.002, 5);
    Tone(b, 0.07, 0.35, base * 1.5, base * 1.5, "sine", 0.6f, 0.002, 5);
    Tone(b, 0.07, 0.3, base * 3, base * 3, "tri", 0.12f, 0.002, 7);
    return b;
}
// A coin: two bright bell strikes a fifth apart, the second a touch louder, with
// inharmonic partials so it rings like metal rather than beeps.
Buf Coin(int v) {
    Buf b;
    double base = v ? 1568 : 1397;
    for (int k = 0; k < 2; ++k) {
        double f = base * (k ? 1.5 : 1.0);
        double at = k * 0.075;
        // The higher partials are quieter, shorter and steeper in decay than the fundamental, so
        // each strike starts bright and ends as a plain tone.
        Tone(b, at, 0.45, f, f, "sine", 0.55f, 0.001, 5);
        Tone(b, at, 0.3, f * 2.76, f * 2.76, "sine", 0.18f, 0.001, 8);
        Tone(b, at, 0.2, f * 5.4, f * 5.4, "sine", 0.08f, 0.001, 10);
    }
    return b;
}
Buf Win(int v) {
    Buf b;
    // `v` indexes this table directly, so it must be 0 or 1; the same holds in Lose.
    int seq[2][4] = {{3, 7, 10, 15}, {5, 9, 12, 17}};  // major arpeggios above C5-ish
    for (int i = 0; i < 4; ++i) {
        double f = Note(seq[v][i]);
        Tone(b, i * 0.09, i == 3 ? 0.6 : 0.22, f, f, "square", 0.35f, 0.004, 3);
        Tone(b, i * 0.09, i == 3 ? 0.6 : 0.22, f * 2, f * 2, "sine", 0.2f, 0.004, 4);
    }
    Hiss(b, 0.27, 0.5, 6000, 9000, 0.08f, 77, 0.01, 5, true);
    return b;
}
Buf Lose(int v) {
    Buf b;
    int seq[2][3] = {{0, -1, -2}, {-3, -4, -6}};
    for (int i = 0; i < 3; ++i) {
        double f = Note(seq[v][i] - 5);
        double len = i == 2 ? 0.8 : 0.3;
        Tone(b, i * 0.3, len, f, i == 2 ? f * 0.94 : f, "saw", 0.4f, 0.02, 2);
    }
    return b;
}
Buf Hit(int v) {
    Buf b;
    Tone(b, 0, 0.18, v ? 150 : 190, 50, "sine", 0.9f, 0.001, 5);
    // The seed moves with the variant, so the two hits differ in their noise as well as in pitch.
    Hiss(b, 0, 0.08, 3000, 500, 0.5f, 11 + v, 0.001, 6);
    return b;
}
Buf Voice(double f0, double f1, double len, double formant, uint32_t seed) {
    // A buzzy glottal tone through a resonant low-pass: a cartoon voice.
    Buf b;
    Tone(b, 0, len, f0, f1, "saw", 0.5f, 0.02, 2.5);
    Tone(b, 0, len, f0 * 2, f1 * 2, "sine", 0.2f, 0.02, 2.5);
    // Soft formant colour: two filtered copies.
    Buf out(b.size(), 0);
    float lp = 0, bp = 0;
    float a = float(1 - std::exp(-2 * kPi * formant / kRate));
    // Two one-pole low-passes in a row. Their difference, lp - bp, is strongest around the formant
    // frequency, and adding it to lp stresses that region; a higher formant gives a brighter
    // voice.
    for (size_t i = 0; i < b.size(); ++i) {
        lp += a * (b[i] - lp);
        bp += a * (lp - bp);
        out[i] = lp * 0.7f + (lp - bp) * 0.8f;
    }
    Hiss(out, 0, 0.03, 4000, 2000, 0.05f, seed);
    return out;
}
Buf Target(int v) {
    Buf b;
    Tone(b, 0, 0.08, 1200, 1200, "square", 0.4f, 0.002, 2);
    Tone(b, 0.1, 0.16, v ? 1800 : 1600, v ? 1800 : 1600, "square", 0.4f, 0.002, 3);
    return b;
}
Buf Woosh(int v) {
    Buf b;
    // The long 0.12 s attack makes the noise swell up while its cutoff rises, instead of striking
    // at once.
    Hiss(b, 0, 0.35, v ? 400 : 300, v ? 3000 : 2400, 0.9f, 21 + v, 0.12, 3);
    return b;
}
Buf BalloonPop(int v) {
    Buf b;
    Hiss(b, 0, 0.12, 8000, 1500, 1.0f, 31 + v, 0.0005, 9, true);
    Tone(b, 0, 0.06, v ? 700 : 600, 200, "sine", 0.5f, 0.0005, 6);
    return b;
}
Buf Explosion() {
    Buf b;
    Tone(b, 0, 0.9, 90, 30, "sine", 1.0f, 0.002, 3);
    Hiss(b, 0, 1.1, 2500, 150, 0.9f, 41, 0.002, 3);
    return b;
}
Buf FrozenBurst() {
    Buf b;
    Hiss(b, 0, 0.6, 9000, 3000, 0.6f, 43, 0.001, 4, true);
    for (int i = 0; i < 6; ++i) {
        double f = 2200 + 430 * i;
        // Six partials from 2200 to 4350 Hz enter 30 ms apart. The last ends at 0.5 s, inside the
        // 0.6 s of hiss.
        Tone(b, 0.03 * i, 0.35, f, f * 1.02, "sine", 0.18f, 0.001, 6);
    }
    Tone(b, 0, 0.3, 120, 50, "sine", 0.6f, 0.002, 5);
    return b;
}
Buf Lightning() {
    Buf b;
    Noise rnd(47);
    Hiss(b, 0, 0.7, 6000, 800, 0.7f, 45, 0.001, 3, true);
    // The noise delays each crack by up to 10 ms, so the row does not sound mechanical. Taking the
    // absolute value keeps the shift from going backwards. The pitch cycles through 300, 500 and
    // 700 Hz.
    for (int i = 0; i < 8; ++i) Tone(b, 0.04 * i + 0.01 * std::abs(rnd()), 0.08, 300 + 200 * (i % 3), 80, "saw", 0.4f, 0.001, 5);
    Tone(b, 0.05, 0.8, 70, 35, "sine", 0.7f, 0.01, 3);
    return b;
}
Buf Shock() {
    Buf b;
    int n = N(0.6);
    b.assign(size_t(n), 0);
    Noise rnd(51);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        // Written sample by sample because Tone can only slide a pitch one way; here it wavers
        // between 90 and 130 Hz, 13 times a second.
        phase += (110 + 20 * std::sin(2 * kPi * 13 * t)) / kRate;
        float buzz = Osc("saw", phase) + 0.3f * rnd();
        // A 31 Hz flutter that is open for a little over half of each cycle and drops to 0.3, not
        // to silence, in between.
        float gate = std::sin(2 * kPi * 31 * t) > -0.2 ? 1.0f : 0.3f;
        b[size_t(i)] = buzz * gate * Env(t, 0.005, 0.6, 2);
    }
    return b;
}
Buf Stomp() {
    Buf b;
    Tone(b, 0, 0.2, 160, 60, "sine", 0.9f, 0.001, 5);
    Tone(b, 0.03, 0.18, 880, 1320, "square", 0.25f, 0.002, 4);
    return b;
}
Buf FireBullet() {
    Buf b;
    Tone(b, 0, 0.16, 1600, 300, "square", 0.5f, 0.001, 4);
    Hiss(b, 0, 0.05, 5000, 1000, 0.3f, 61, 0.001, 6);
    return b;
}
Buf Warning() {
    Buf b;
    for (int i = 0; i < 2; ++i) {
        // Beeps of 0.22 s every 0.28 s leave 60 ms of silence between them.
        Tone(b, i * 0.28, 0.22, 880, 880, "square", 0.4f, 0.005, 0.5);
        Tone(b, i * 0.28, 0.22, 660, 660, "tri", 0.3f, 0.005, 0.5);
    }
    return b;
}
// A stroke that was not taken: two short low buzzes, clearly "no" and never alarming.
Buf Reject() {
    Buf b;
    for (int i = 0; i < 2; ++i) {
        Tone(b, i * 0.12, 0.09, 150, 140, "square", 0.45f, 0.003, 1.5);
        Tone(b, i * 0.12, 0.09, 300, 286, "tri", 0.25f, 0.003, 1.5);
    }
    return b;
}
Buf ToiletBroken() {
    Buf b = Explosion();
    Buf shards;
    Noise rnd(71);
    for (int i = 0; i < 10; ++i) {
        // Maps noise from -1..1 to 1800..4200 Hz, one random pitch for each shard.
        double f = 1800 + 2400 * (0.5 + 0.5 * rnd());
        Tone(shards, 0.05 + 0.04 * i, 0.15, f, f * 0.9, "tri", 0.25f, 0.001, 6);
    }
    Hiss(shards, 0, 0.5, 7000, 2000, 0.3f, 73, 0.001, 4, true);
    // Both buffers must cover the same range before the sum below. The shards end at about 0.56 s
    // and the explosion at 1.1 s, so the clip keeps the explosion's length.
    b.resize(std::max(b.size(), shards.size()), 0);
    for (size_t i = 0; i < shards.size(); ++i) b[i] += shards[i];
    return b;
}
Buf BarrierBroken() {
    Buf b;
    Tone(b, 0, 0.25, 220, 90, "saw", 0.5f, 0.001, 4);
    Hiss(b, 0, 0.4, 4000, 600, 0.8f, 81, 0.001, 4);
    // Each start is 50 Hz lower, from 500 to 300 Hz, while all slide to 300 Hz; the last one
    // therefore holds its pitch.
    for (int i = 0; i < 5; ++i) Tone(b, 0.04 + 0.05 * i, 0.1, 500 - 50 * i, 300, "square", 0.15f, 0.001, 6);
    return b;
}
// Loops: whole cycles so the seam does not click.
Buf Footsteps() {
    // Steps at 0 and 0.3 s in a 0.6 s loop, so the gap across the seam equals the gap between the
    // steps.
    Buf b(size_t(N(0.6)), 0);
    for (int i = 0; i < 2; ++i) {
        Tone(b, 0.3 * i, 0.08, 140, 70, "sine", 0.6f, 0.002, 6);
        Hiss(b, 0.3 * i, 0.06, 2500, 800, 0.25f, 91 + i, 0.001, 7);
    }
    b.resize(size_t(N(0.6)));
    return b;
}
// Whole-second loops built from integer frequencies, so each wave ends where it began.
Buf LaserHum() {
    int n = N(1.0);
    Buf b(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double buzz = 0.55 * std::sin(2 * kPi * 120 * t) + 0.25 * std::sin(2 * kPi * 240 * t) +
                      0.12 * Osc("w", 60 * t) + 0.06 * std::sin(2 * kPi * 1920 * t);
        // The tremolo obeys the same rule as the tones: 6 whole swings in the one second.
        double tremolo = 0.8 + 0.2 * std::sin(2 * kPi * 6 * t);
        b[size_t(i)] = float(buzz * tremolo);
    }
    return b;
}
Buf CarEngine() {
    int n = N(1.0);
    Buf b(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double rumble = 0.5 * Osc("w", 48 * t) + 0.3 * std::sin(2 * kPi * 96 * t) + 0.12 * Osc("q", 144 * t);
        double firing = 0.65 + 0.35 * std::sin(2 * kPi * 16 * t);
        b[size_t(i)] = float(rumble * firing);
    }
    // A little exhaust rasp on every firing, each burst inside the loop.
    for (int k = 0; k < 16; ++k) Hiss(b, k / 16.0, 0.04, 900, 400, 0.12f, uint32_t(300 + k), 0.002, 5);
    // Holds the loop to exactly one second. The last burst starts at 0.9375 s and ends by 0.9775
    // s, so nothing is cut off.
    b.resize(size_t(n));
    return b;
}
Buf FlyWind() {
    // Wind with a slow swell; 2 s of noise cross-faded onto itself to loop cleanly.
    double len = 2.0;
    Buf a, c;
    // Three seconds of noise for a two-second loop: the cross-fade reads up to 2.5 s, so the
    // source must be at least n + x samples long.
    Hiss(a, 0, len * 1.5, 600, 600, 1.0f, 101, 0.001, 0);
    int n = N(len), x = N(0.5);
    Buf b(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        float v = a[size_t(i)];
        if (i < x) {
            float w = float(i) / x;
            // At i = 0 the output is a[n], the sample that follows the loop's last one, so the
            // jump back is seamless. Over the next half second it blends into the start of the
            // noise.
            v = v * w + a[size_t(n + i)] * (1 - w);
        }
        double t = double(i) / kRate;
        // The swell makes one full cycle over the loop, so its level matches at both ends.
        b[size_t(i)] = v * float(0.7 + 0.3 * std::sin(2 * kPi * t / len));
    }
    return b;
}
Buf Music() {
    // 8 bars at 112 bpm in C major: bass, chords on the off-beats, a bouncy lead.
    const double beat = 60.0 / 112;
    const int bars = 8;
    const double total = bars * 4 * beat;
    Buf b(size_t(N(total)) + 1, 0);
    int roots[8] = {-21, -16, -19, -14, -21, -16, -14, -19};  // C, F, A-, G (A4 = 0)
    int chordThirds[8] = {4, 4, 3, 4, 4, 4, 4, 3};
    int lead[32] = {3, 7, 10, 7, 8, 12, 8, 5, 7, 12, 15, 12, 10, 7, 5, 2,
                    3, 7, 10, 15, 12, 8, 5, 8, 10, 14, 10, 7, 5, 7, 3, -100};
    for (int bar = 0; bar < bars; ++bar) {
        double t0 = bar * 4 * beat;
        int r = roots[bar];
        for (int q = 0; q < 4; ++q) {
            // Even beats play the root and odd beats the fifth, 7 semitones up. In bar 0 the root
            // is -21 - 12 = -33, about 65 Hz.
            double f = Note(r - 12 + (q % 2 ? 7 : 0));
            Tone(b, t0 + q * beat, beat * 0.9, f, f, "tri", 0.5f, 0.005, 3);
            // off-beat chord stab
            for (int k : {0, chordThirds[bar], 7}) {
                double fc = Note(r + 12 + k);
                Tone(b, t0 + q * beat + beat / 2, beat * 0.35, fc, fc, "square", 0.06f, 0.003, 5);
            }
            // soft hat
            Hiss(b, t0 + q * beat + beat / 2, 0.05, 8000, 8000, 0.05f, uint32_t(200 + bar * 4 + q), 0.001, 8, true);
        }
        for (int e = 0; e < 4; ++e) {
            // Bars 4 to 7 repeat the phrase of bars 0 to 3, raised an octave by the 12 added
            // below.
            int nidx = (bar % 4) * 8 + e * 2;
            int semi = lead[nidx];
            if (semi < -50) continue;
            double f = Note(semi + (bar >= 4 ? 12 : 0) - 9);
            Tone(b, t0 + e * beat, beat * 0.8, f, f, "square", 0.16f, 0.004, 2.5);
            Tone(b, t0 + e * beat, beat * 0.8, f * 2, f * 2, "sine", 0.05f, 0.004, 3);
        }
    }
    // Drops the spare sample. The notes all end before their bar does, so the loop needs no tail
    // folded back to its start.
    b.resize(size_t(N(total)));
    return b;
}

// One clip to write: the file name without its extension, the function that makes it and the level
// of its loudest sample. A name containing "loop" also selects the levelling without fades in
// main.
struct Out {
    std::string name;
    std::function<Buf()> make;
    float peak = 0.8f;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sfx <out-dir>\n");
        return 2;
    }
    std::string dir = argv[1];
    std::vector<Out> outs = {
        {"button", Button},
        {"pickup_0", [] { return Pickup(0); }},
        {"pickup_1", [] { return Pickup(1); }},
        {"coin_0", [] { return Coin(0); }},
        {"coin_1", [] { return Coin(1); }},
        {"win_0", [] { return Win(0); }},
        {"win_1", [] { return Win(1); }},
        {"lose_0", [] { return Lose(0); }},
        {"lose_1", [] { return Lose(1); }},
        {"hit_0", [] { return Hit(0); }},
        {"hit_1", [] { return Hit(1); }},
        {"male_hurt_0", [] { return Voice(220, 140, 0.35, 900, 5); }},
        {"male_hurt_1", [] { return Voice(180, 120, 0.4, 800, 6); }},
        {"female_hurt_0", [] { return Voice(440, 300, 0.35, 1600, 7); }},
        {"target_0", [] { return Target(0); }},
        {"target_1", [] { return Target(1); }},
        {"voice_target_0", [] { return Voice(170, 230, 0.3, 1000, 8); }},
        {"voice_target_1", [] { return Voice(150, 210, 0.35, 900, 9); }},
        {"woosh_0", [] { return Woosh(0); }},
        {"woosh_1", [] { return Woosh(1); }},
        {"balloon_pop_0", [] { return BalloonPop(0); }},
        {"balloon_pop_1", [] { return BalloonPop(1); }},
        {"explosion_0", Explosion},
        {"explosion_frozen", FrozenBurst},
        {"explosion_lightning", Lightning},
        {"shock", Shock},
        {"stomp", Stomp},
        {"fire_bullet", FireBullet},
        {"warning", Warning},
        {"reject", Reject, 0.6f},
        {"toilet_broken", ToiletBroken},
        {"barrier_broken", BarrierBroken},
        {"move_loop", Footsteps, 0.5f},
        {"fly_loop", FlyWind, 0.5f},
        {"laser_hum_loop", LaserHum, 0.45f},
        {"car_engine_loop", CarEngine, 0.55f},
        {"music_loop", Music, 0.6f},
    };
    for (auto& o : outs) {
        Buf b = o.make();
        bool loop = o.name.find("loop") != std::string::npos;
        if (loop) {
            float m = 0;
            for (float v : b) m = std::max(m, std::abs(v));
            if (m > 0)
                for (float& v : b) v *= o.peak / m;
        } else {
            Normalise(b, o.peak);
        }
        std::string path = dir + "/" + o.name + ".ogg";
        // The serial is the clip's position in the list plus one, so "button" gets 1. Inserting a
        // clip in the middle shifts the serials, and with them the bytes, of the files after it;
        // adding at the end leaves the others unchanged.
        if (!WriteOgg(path, b, int(&o - outs.data()) + 1)) {
            std::fprintf(stderr, "sfx: cannot write %s\n", path.c_str());
            // Stops at the first failure; clips written before it stay on disk.
            return 1;
        }
        std::printf("%s %.2fs\n", path.c_str(), double(b.size()) / kRate);
    }
    return 0;
}
