// sound-synth: writes every sound effect of the game and its looping music track as 16-bit mono
// PCM WAV files into the folder given on the command line. Everything is synthesised from a fixed
// recipe with a fixed noise start value, so two builds produce the same bytes.
//
//   sound-synth OUTPUT_FOLDER
//
// The effects use 22 050 Hz, the music 11 025 Hz: the music is soft and low, and a small file keeps
// the build quick. File stems match the names the game asks for; the extension says what the file
// really is.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kEffectRate = 22050;
constexpr int kMusicRate = 11025;

// ---- Building blocks -------------------------------------------------------------------------

struct Buffer {
    int rate = kEffectRate;
    std::vector<double> s;

    explicit Buffer(double seconds, int sampleRate = kEffectRate)
        : rate(sampleRate), s(static_cast<size_t>(seconds * sampleRate + 0.5), 0.0) {}
    double duration() const { return double(s.size()) / rate; }
};

// A small deterministic noise source (xorshift), independent of the C library.
class Noise {
public:
    explicit Noise(std::uint32_t noiseStart) : state_(noiseStart ? noiseStart : 1u) {}
    double next() {  // uniform in [-1, 1)
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return double(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A decaying sine whose frequency glides exponentially from f0 to f1 over `glide` seconds.
void addTone(Buffer& b, double start, double length, double f0, double f1, double glide,
             double amp, double decay, double attack = 0.003) {
    // A partial at or above the Nyquist limit would fold back as an off-key whine: leave it out.
    if (std::max(f0, f1) >= 0.45 * b.rate) return;
    const int i0 = int(start * b.rate);
    const int n = int(length * b.rate);
    double phase = 0;
    for (int i = 0; i < n && i0 + i < int(b.s.size()); ++i) {
        const double t = double(i) / b.rate;
        const double g = glide > 0 ? std::min(t / glide, 1.0) : 1.0;
        const double f = f0 * std::pow(f1 / f0, g);
        phase += kTwoPi * f / b.rate;
        const double env = std::min(t / attack, 1.0) * std::exp(-t * decay);
        const double fadeOut = std::min(1.0, double(n - i) / (0.004 * b.rate));
        b.s[i0 + i] += amp * env * fadeOut * std::sin(phase);
    }
}

// A mallet note: fundamental plus a quickly fading fourth partial (marimba-like).
void addMallet(Buffer& b, double start, double f, double amp, double decay = 7.0) {
    addTone(b, start, 6.0 / decay, f, f, 0, amp, decay);
    addTone(b, start, 1.5 / decay, 4.0 * f, 4.0 * f, 0, amp * 0.25, decay * 4);
    addTone(b, start, 1.0 / decay, 10.0 * f, 10.0 * f, 0, amp * 0.05, decay * 9);
}

// A bell: inharmonic partials with long, staggered decays.
void addBell(Buffer& b, double start, double f, double amp, double decay = 3.0) {
    static const double ratio[] = {1.0, 2.76, 5.40, 8.93};
    static const double level[] = {1.0, 0.45, 0.22, 0.08};
    for (int k = 0; k < 4; ++k)
        addTone(b, start, 5.0 / decay, f * ratio[k], f * ratio[k], 0, amp * level[k], decay * (1 + k));
}

// A wood knock: a short noise strike exciting three damped resonances (modal synthesis).
void addKnock(Buffer& b, double start, double f, double amp, std::uint32_t noiseStart, double decay = 38.0) {
    static const double ratio[] = {1.0, 2.57, 4.21};
    static const double level[] = {1.0, 0.55, 0.25};
    for (int k = 0; k < 3; ++k)
        addTone(b, start, 0.25, f * ratio[k], f * ratio[k] * 0.985, 0.08, amp * level[k],
                decay * (1 + 0.6 * k), 0.0008);
    Noise noise(noiseStart);
    const int i0 = int(start * b.rate);
    const int n = int(0.012 * b.rate);
    double lp = 0;
    for (int i = 0; i < n && i0 + i < int(b.s.size()); ++i) {
        lp += 0.35 * (noise.next() - lp);
        b.s[i0 + i] += amp * 0.5 * lp * (1.0 - double(i) / n);
    }
}

// Noise through a resonant band-pass whose centre glides from f0 to f1, under a rise-and-fall
// envelope peaking at `peak` (0 to 1 of the length): the whoosh family.
void addSweptNoise(Buffer& b, double start, double length, double f0, double f1, double q,
                   double amp, double peak, std::uint32_t noiseStart) {
    Noise noise(noiseStart);
    const int i0 = int(start * b.rate);
    const int n = int(length * b.rate);
    double low = 0, band = 0;  // state-variable filter
    for (int i = 0; i < n && i0 + i < int(b.s.size()); ++i) {
        const double u = double(i) / n;
        const double fc = f0 * std::pow(f1 / f0, u);
        const double fcoef = 2.0 * std::sin(std::numbers::pi * std::min(fc, b.rate / 6.0) / b.rate);
        const double high = noise.next() - low - band / q;
        band += fcoef * high;
        low += fcoef * band;
        const double env = u < peak ? std::sin(0.5 * std::numbers::pi * u / peak)
                                    : std::cos(0.5 * std::numbers::pi * (u - peak) / (1 - peak));
        b.s[i0 + i] += amp * env * env * band;
    }
}

// A soft pad note: a few detuned sines with a slow attack and release. Written with wrap-around
// so a note that runs past the end of a looping buffer continues at its start.
void addPad(Buffer& b, double start, double length, double f, double amp, bool wrap) {
    const int i0 = int(start * b.rate);
    const int n = int((length + 1.2) * b.rate);
    const double attack = 0.6, release = 1.2;
    const double det[] = {1.0, 1.004, 0.996, 2.0};
    const double lev[] = {1.0, 0.6, 0.6, 0.18};
    for (int i = 0; i < n; ++i) {
        int idx = i0 + i;
        if (idx >= int(b.s.size())) {
            if (!wrap) break;
            idx %= int(b.s.size());
        }
        const double t = double(i) / b.rate;
        double env = std::min(t / attack, 1.0);
        if (t > length) env *= std::max(0.0, 1.0 - (t - length) / release);
        double v = 0;
        for (int k = 0; k < 4; ++k) v += lev[k] * std::sin(kTwoPi * f * det[k] * t);
        b.s[idx] += amp * env * v;
    }
}

void normalise(Buffer& b, double peak) {
    double m = 0;
    for (double v : b.s) m = std::max(m, std::abs(v));
    if (m <= 0) return;
    for (double& v : b.s) v *= peak / m;
}

// Gentle saturation keeps layered effects from clipping harshly.
void soften(Buffer& b) {
    for (double& v : b.s) v = std::tanh(v);
}

// A short fade at both ends so no effect starts or stops with a click.
void fadeEdges(Buffer& b, double seconds = 0.003) {
    const int n = std::min<int>(int(seconds * b.rate), int(b.s.size()) / 2);
    for (int i = 0; i < n; ++i) {
        const double g = double(i) / n;
        b.s[i] *= g;
        b.s[b.s.size() - 1 - i] *= g;
    }
}

bool writeWav(const std::filesystem::path& path, const Buffer& b) {
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f) return false;
    const std::uint32_t dataBytes = std::uint32_t(b.s.size() * 2);
    auto u32 = [&](std::uint32_t v) {
        const unsigned char c[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                                    std::uint8_t(v >> 24)};
        std::fwrite(c, 1, 4, f);
    };
    auto u16 = [&](std::uint16_t v) {
        const unsigned char c[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
        std::fwrite(c, 1, 2, f);
    };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);          // format chunk size
    u16(1);           // PCM
    u16(1);           // mono
    u32(std::uint32_t(b.rate));
    u32(std::uint32_t(b.rate * 2));
    u16(2);           // block align
    u16(16);          // bits per sample
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    for (double v : b.s) {
        const long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
        u16(std::uint16_t(std::int16_t(q)));
    }
    const bool ok = std::fflush(f) == 0 && !std::ferror(f);
    return std::fclose(f) == 0 && ok;
}

// ---- The sounds ------------------------------------------------------------------------------

Buffer button() {
    Buffer b(0.09);
    addTone(b, 0, 0.09, 1100, 700, 0.05, 0.8, 45);
    addKnock(b, 0, 1800, 0.25, 11, 80);
    fadeEdges(b);
    return b;
}

Buffer ding() {
    Buffer b(1.2);
    addBell(b, 0, noteHz(88), 0.5, 3.2);  // E7
    fadeEdges(b);
    return b;
}

Buffer blasterBonus() {
    Buffer b(0.9);
    addSweptNoise(b, 0, 0.5, 400, 5000, 3, 0.5, 0.5, 21);
    const int notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) addBell(b, 0.06 * i, noteHz(notes[i]), 0.35, 5);
    soften(b);
    fadeEdges(b);
    return b;
}

Buffer multiLine() {
    Buffer b(0.8);
    const int notes[] = {79, 83, 86, 91};  // G major, rolled upwards
    for (int i = 0; i < 4; ++i) addMallet(b, 0.045 * i, noteHz(notes[i]), 0.4, 6);
    addSweptNoise(b, 0, 0.3, 2000, 6000, 4, 0.15, 0.3, 31);
    soften(b);
    fadeEdges(b);
    return b;
}

Buffer areaBlaster() {
    Buffer b(0.8);
    addTone(b, 0, 0.8, 110, 38, 0.4, 1.0, 5, 0.002);
    addSweptNoise(b, 0, 0.5, 2500, 200, 1.2, 0.8, 0.08, 41);
    soften(b);
    fadeEdges(b);
    return b;
}

Buffer createBlaster() {
    Buffer b(0.55);
    Buffer sweep(0.55);
    addTone(sweep, 0, 0.55, 300, 1400, 0.45, 0.6, 3.5, 0.02);
    addTone(sweep, 0, 0.55, 450, 2100, 0.45, 0.25, 4, 0.02);
    for (size_t i = 0; i < b.s.size(); ++i) {  // tremolo for a charging feel
        const double t = double(i) / b.rate;
        b.s[i] = sweep.s[i] * (0.75 + 0.25 * std::sin(kTwoPi * 18 * t));
    }
    soften(b);
    fadeEdges(b);
    return b;
}

Buffer whoosh(double length, double f0, double f1, double peak, std::uint32_t noiseStart) {
    Buffer b(length);
    addSweptNoise(b, 0, length, f0, f1, 1.6, 1.0, peak, noiseStart);
    normalise(b, 0.8);
    fadeEdges(b);
    return b;
}

Buffer woodDrop() {
    Buffer b(0.35);
    addKnock(b, 0, 430, 0.9, 51);
    addKnock(b, 0.09, 445, 0.35, 52);  // the small bounce
    normalise(b, 0.85);
    fadeEdges(b);
    return b;
}

Buffer outOfLine() {
    Buffer b(0.3);
    addTone(b, 0, 0.3, 330, 200, 0.2, 0.7, 12, 0.004);
    addTone(b, 0, 0.3, 660, 400, 0.2, 0.15, 20, 0.004);
    fadeEdges(b);
    return b;
}

Buffer mystery() {
    Buffer b(1.6);
    const int notes[] = {74, 77, 81, 84, 88, 93};  // D minor-ish shimmer
    for (int i = 0; i < 6; ++i) {
        addBell(b, 0.08 * i, noteHz(notes[i]), 0.3, 3.5);
        addBell(b, 0.08 * i + 0.25, noteHz(notes[i]), 0.1, 3.5);  // echo
    }
    soften(b);
    fadeEdges(b);
    return b;
}

Buffer iconDrop() {
    Buffer b(0.18);
    addMallet(b, 0, noteHz(84), 0.7, 18);
    fadeEdges(b);
    return b;
}

Buffer dragPushWood() {
    Buffer b(0.5);
    Noise noise(61);
    double lp = 0, band = 0, low = 0;
    const double fc = 2.0 * std::sin(std::numbers::pi * 260.0 / b.rate);
    for (size_t i = 0; i < b.s.size(); ++i) {
        const double t = double(i) / b.rate;
        lp += 0.08 * (noise.next() - lp);
        // Stick-slip grain: a rough amplitude that flutters about 30 times a second.
        const double grain = 0.6 + 0.4 * std::sin(kTwoPi * 31 * t + 2 * std::sin(kTwoPi * 7 * t));
        const double high = lp * 6 - low - band / 3.0;
        band += fc * high;
        low += fc * band;
        const double env = std::sin(std::numbers::pi * std::min(t / 0.5, 1.0));
        b.s[i] = env * grain * (band + 0.5 * lp);
    }
    normalise(b, 0.75);
    fadeEdges(b);
    return b;
}

Buffer woodPlace(double f, std::uint32_t noiseStart) {
    Buffer b(0.22);
    addKnock(b, 0, f, 1.0, noiseStart, 42);
    normalise(b, 0.85);
    fadeEdges(b);
    return b;
}

Buffer newBonus() {
    Buffer b(0.75);
    addMallet(b, 0, noteHz(79), 0.45, 8);
    addMallet(b, 0.12, noteHz(84), 0.5, 5);
    addBell(b, 0.12, noteHz(91), 0.15, 4);
    soften(b);
    fadeEdges(b);
    return b;
}

Buffer match(int level) {  // level 1 to 5: the combo climbs a pentatonic scale
    static const int roots[] = {72, 74, 76, 79, 81};
    const int root = roots[std::clamp(level, 1, 5) - 1];
    Buffer b(0.45);
    addMallet(b, 0, noteHz(root), 0.5, 8);
    addMallet(b, 0.07, noteHz(root + 12), 0.35, 9);
    if (level >= 4) addBell(b, 0.07, noteHz(root + 19), 0.12, 6);
    soften(b);
    fadeEdges(b);
    return b;
}

Buffer appear() {
    Buffer b(0.22);
    addTone(b, 0, 0.22, 420, 950, 0.12, 0.6, 14, 0.01);
    addTone(b, 0, 0.22, 840, 1900, 0.12, 0.12, 18, 0.01);
    fadeEdges(b);
    return b;
}

Buffer createBonus() {
    Buffer b(0.75);
    for (int i = 0; i < 8; ++i) addBell(b, 0.035 * i, noteHz(84 + 2 * i), 0.18, 6);
    addSweptNoise(b, 0, 0.35, 3000, 8000, 5, 0.12, 0.6, 71);
    soften(b);
    fadeEdges(b);
    return b;
}

Buffer happyWin() {
    Buffer b(1.9);
    const int run[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) addMallet(b, 0.13 * i, noteHz(run[i]), 0.45, 6);
    for (int n : {72, 76, 79, 84}) addMallet(b, 0.62, noteHz(n), 0.3, 2.5);
    addBell(b, 0.62, noteHz(96), 0.12, 2.5);
    soften(b);
    fadeEdges(b);
    return b;
}

// "Magical Garden": a soft 24-second loop, I-vi-IV-V in F at 80 beats a minute, pads with a
// mallet arpeggio and a sparse bell melody. Notes crossing the end wrap to the start, so the loop
// has no seam.
Buffer music() {
    const double beat = 60.0 / 80.0;
    const int bars = 8;
    Buffer b(bars * 4 * beat, kMusicRate);
    const int chords[4][3] = {{53, 57, 60}, {50, 53, 57}, {46, 50, 53}, {48, 52, 55}};  // F Dm Bb C
    for (int bar = 0; bar < bars; ++bar) {
        const auto& ch = chords[(bar / 2) % 4];
        const double t0 = bar * 4 * beat;
        if (bar % 2 == 0)
            for (int k = 0; k < 3; ++k) addPad(b, t0, 8 * beat - 0.3, noteHz(ch[k]), 0.06, true);
        static const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int e = 0; e < 8; ++e)
            addMallet(b, t0 + e * beat / 2, noteHz(ch[pattern[e]] + 12), e % 2 ? 0.05 : 0.08, 5);
    }
    const int melody[] = {77, 76, 74, 72, 74, 77, 79, 76};
    for (int bar = 0; bar < bars; ++bar)
        addBell(b, bar * 4 * beat + (bar % 2 ? 2 : 0) * beat, noteHz(melody[bar] + 12), 0.05, 2.2);
    normalise(b, 0.55);
    return b;
}

struct Sound {
    const char* stem;
    std::function<Buffer()> make;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound-synth OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "sound-synth: cannot create %s: %s\n", out.string().c_str(),
                     ec.message().c_str());
        return 1;
    }

    const std::vector<Sound> sounds = {
        {"Button1", button},
        {"Ding 1", ding},
        {"blaster_bonus", blasterBonus},
        {"MultiLine", multiLine},
        {"areablaster", areaBlaster},
        {"create_blaster", createBlaster},
        {"Short_Whoosh_1", [] { return whoosh(0.30, 500, 2600, 0.55, 81); }},
        {"Short_Whoosh_3", [] { return whoosh(0.22, 1800, 600, 0.35, 83); }},
        {"Short_Whoosh_7", [] { return whoosh(0.26, 800, 3200, 0.65, 87); }},
        {"Short_Whoosh_10", [] { return whoosh(0.18, 1200, 2400, 0.45, 90); }},
        {"Short_Whoosh_11", [] { return whoosh(0.34, 2600, 900, 0.4, 91); }},
        {"WoodDrop1", woodDrop},
        {"OutOfLine", outOfLine},
        {"Mystery", mystery},
        {"icon_drop_1", iconDrop},
        {"11752727_drag-push-wood_by_mellowpine_preview", dragPushWood},
        {"WoodPlace1", [] { return woodPlace(520, 101); }},
        {"WoodPlace2", [] { return woodPlace(600, 102); }},
        {"WoodPlace3", [] { return woodPlace(470, 103); }},
        {"New Bonus", newBonus},
        {"match_1", [] { return match(1); }},
        {"match_2", [] { return match(2); }},
        {"match_3", [] { return match(3); }},
        {"match_4", [] { return match(4); }},
        {"match_5", [] { return match(5); }},
        {"sound_appear_2", appear},
        {"create_bonus", createBonus},
        {"Happy Win Game", happyWin},
        {"Magical Garden", music},
    };

    for (const auto& sound : sounds) {
        const auto path = out / (std::string(sound.stem) + ".wav");
        if (!writeWav(path, sound.make())) {
            std::fprintf(stderr, "sound-synth: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
