// The bus and the cars on the road: engine loops at a few engine speeds (the bus sound
// glides their pitch and crossfades between them), the air system, the tyres.
//
// Every loop is built as a loop: events are laid down around a circle of samples and
// filters run over it as if it had always been repeating, so its end runs into its start.

#include <algorithm>
#include <cmath>

#include "game/sound/clips/clips.h"
#include "engine/audio/synth.h"

namespace game::clips {

using namespace engine::synth;

namespace {

float seconds_at(std::size_t i) { return static_cast<float>(i) / static_cast<float>(rate); }

/// The angle of step `k` of `count` around a circle.
float tau_of_loop(std::size_t k, std::size_t count) {
    return tau * static_cast<float>(k) / static_cast<float>(count);
}

/// A short burst of noise shaped by an attack and an exponential decay.
std::vector<float> burst(Noise& noise, float length, float attack, float decay) {
    std::vector<float> s(samples_for(length));
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = seconds_at(i);
        s[i] = noise.next() * std::min(1.0f, t / attack) * std::exp(-t / decay);
    }
    return s;
}

/// How one engine sounds at one speed.
struct Engine {
    float rpm;
    int cylinders;    ///< four-stroke: cylinders / 2 firings a turn
    float pulse_ms;   ///< how long one exhaust pulse swells and dies
    float resonances[3];
    float clatter;    ///< the diesel's knock at each firing
    float roar;       ///< intake and exhaust noise under load
    float whine;      ///< the turbocharger, under load
    float drive;      ///< how hard the sum is pushed into soft clipping (a growl)
    float loudness;   ///< root-mean-square level of the finished loop
    std::uint32_t seed;
};

AudioClip engine_at(const Engine& e) {
    // One engine cycle (two turns) holds every cylinder's firing once; the loop is a whole
    // number of cycles, about a second and a half.
    const float firing_hz = e.rpm / 60.0f * static_cast<float>(e.cylinders) / 2.0f;
    const auto cycle = static_cast<std::size_t>(std::lround(rate * e.cylinders / firing_hz));
    const std::size_t cycles = std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(1.5 * rate / cycle)));
    const std::size_t n = cycle * cycles;
    Noise noise(e.seed);

    // Each cylinder fires a little early or late and a little stronger or weaker than the
    // others, which gives the uneven beat of a real engine rather than a buzz.
    std::vector<float> strength(static_cast<std::size_t>(e.cylinders)), offset(strength.size());
    for (std::size_t c = 0; c < strength.size(); ++c) {
        strength[c] = 1.0f + 0.16f * noise.next();
        offset[c] = 0.035f * noise.next();
    }
    std::vector<float> pressure(n, 0.0f), knock(n, 0.0f);
    const float tau = e.pulse_ms / 1000.0f;
    std::vector<float> pulse(samples_for(8 * tau));
    for (std::size_t i = 0; i < pulse.size(); ++i) {
        float u = seconds_at(i) / tau;
        pulse[i] = u * std::exp(1.0f - u);
    }
    for (std::size_t k = 0; k < cycles; ++k) {
        // A slow swell over the whole loop, as a governor hunts a little.
        const float sway = 1.0f + 0.06f * std::sin(tau_of_loop(k, cycles));
        for (std::size_t c = 0; c < strength.size(); ++c) {
            const float slot = (static_cast<float>(c) + offset[c]) / static_cast<float>(e.cylinders);
            // The first cylinder may fire a little before the loop starts: wrap it to the end.
            const auto fires = static_cast<long long>(static_cast<float>(k * cycle) + slot * static_cast<float>(cycle));
            const auto loop = static_cast<long long>(n);
            const auto at = static_cast<std::size_t>((fires % loop + loop) % loop);
            std::vector<float> p = pulse;
            for (float& x : p)
                x *= strength[c] * sway;
            add_wrapped(pressure, at, p);
            std::vector<float> b = burst(noise, 0.006f, 0.0002f, 0.0012f);
            for (float& x : b)
                x *= strength[c];
            add_wrapped(knock, at, b);
        }
    }
    // The exhaust and the block ring at their own pitches when the pulses strike them.
    std::vector<float> body(n, 0.0f);
    const float ring_mix[3] = {0.7f, 1.1f, 0.8f};
    for (int r = 0; r < 3; ++r) {
        std::vector<float> ring = pressure;
        filter_loop(ring, Biquad::band_pass(e.resonances[r], 2.5f + 1.5f * static_cast<float>(r)));
        for (std::size_t i = 0; i < n; ++i)
            body[i] += ring_mix[r] * ring[i];
    }
    // The pulses themselves carry the firing rate's low thump.
    std::vector<float> thump = pressure;
    filter_loop(thump, Biquad::low_pass(220));
    filter_loop(knock, Biquad::band_pass(2600, 1.2f));
    // A bed of noise that swells with each firing: the intake and exhaust rushing.
    std::vector<float> rush(n);
    for (std::size_t i = 0; i < n; ++i)
        rush[i] = noise.next() * (0.4f + pressure[i]);
    filter_loop(rush, Biquad::band_pass(700, 0.6f));
    // The turbocharger's whine: a whole number of turns in the loop, so it joins.
    const double loop_seconds = static_cast<double>(n) / rate;
    const double whine_hz = std::round(e.rpm * 1.9 * loop_seconds) / loop_seconds;

    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double whine = std::sin(6.283185307179586 * whine_hz * static_cast<double>(i) / rate);
        float v = 0.2f * thump[i] + body[i] + e.clatter * knock[i] + e.roar * rush[i] +
                  e.whine * 0.004f * static_cast<float>(whine);
        s[i] = v;
    }
    // Heard through the bus's body, which keeps back the highest of the clatter.
    filter_loop(s, Biquad::low_pass(5000, 0.6f));
    normalise(s, 1.0f);
    for (float& x : s)
        x = std::tanh(e.drive * x) / std::tanh(e.drive);
    // Soft clipping leaves a little offset; take it out so the loop does not thump.
    double mean = 0;
    for (float x : s)
        mean += x;
    mean /= static_cast<double>(n);
    for (float& x : s)
        x -= static_cast<float>(mean);
    normalise_rms(s, e.loudness, 0.9f);
    start_at_rest(s);
    return {"", rate, std::move(s), true};
}

} // namespace

// The bus: a six-cylinder diesel, heard at rest and at three speeds, coasting and pulling.
AudioClip diesel(int band, bool pulling) {
    struct Band {
        float rpm, pulse_ms;
    };
    const Band bands[] = {{700, 2.2f}, {1100, 1.9f}, {1600, 1.6f}, {2300, 1.4f}};
    const Band& b = bands[std::clamp(band, 0, diesel_band_count - 1)];
    Engine e{b.rpm, 6, pulling ? b.pulse_ms * 0.8f : b.pulse_ms, {150, 420, 1250}, pulling ? 2.0f : 1.4f,
             pulling ? 0.8f : 0.35f, pulling ? 1.0f : 0.2f, pulling ? 2.2f : 1.4f, pulling ? 0.2f : 0.16f,
             static_cast<std::uint32_t>(501 + 17 * band + (pulling ? 7 : 0))};
    return engine_at(e);
}

float diesel_band_rpm(int band) {
    const float rpm[] = {700, 1100, 1600, 2300};
    return rpm[std::clamp(band, 0, diesel_band_count - 1)];
}

AudioClip car_engine() {
    // A small petrol engine ticking over: four cylinders, smoother and higher than the bus.
    return engine_at({850, 4, 1.0f, {200, 560, 1800}, 0.3f, 0.4f, 0.1f, 1.2f, 0.18f, 733});
}

AudioClip reverse_beeper() {
    // The reversing alarm: a hard 1.1 kHz beep, on for half of each second.
    std::vector<float> s(rate);
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = seconds_at(i);
        if (t < 0.05f || t > 0.55f) continue;
        float edge = std::min({1.0f, (t - 0.05f) / 0.006f, (0.55f - t) / 0.006f});
        double ph = 6.283185307179586 * 1100 * static_cast<double>(i) / rate;
        s[i] = edge * static_cast<float>(std::sin(ph) + 0.3 * std::sin(3 * ph) + 0.12 * std::sin(5 * ph));
    }
    normalise(s, 0.6f);
    return {"", rate, std::move(s), true};
}

AudioClip air_brake() {
    // The parking brake's air let out as the bus comes to rest: a sharp valve click, then
    // a hiss that is loud at once and dies away over a second.
    std::vector<float> s(samples_for(1.4f));
    Noise noise(611);
    Biquad top = Biquad::high_pass(1800), hiss_peak = Biquad::band_pass(5200, 1.1f);
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = seconds_at(i);
        float n = top(noise.next());
        float hiss = 0.6f * n + 0.9f * hiss_peak(n);
        float env = std::min(1.0f, t / 0.008f) * (t < 0.07f ? 1.0f : std::exp(-(t - 0.07f) / 0.32f));
        float click = t < 0.03f ? std::sin(tau * 140 * t) * std::exp(-t / 0.006f) : 0.0f;
        s[i] = hiss * env + 0.7f * click;
    }
    normalise(s, 0.7f);
    fade_ends(s, 0.01f);
    return {"", rate, std::move(s), false};
}

AudioClip gear_shift() {
    // The gearbox taking a gear: a dull mechanical clunk and a puff of the shift's air.
    std::vector<float> s(samples_for(0.4f));
    Noise noise(617);
    Biquad clack = Biquad::band_pass(1900, 2.0f), air = Biquad::high_pass(3000);
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = seconds_at(i);
        float clunk = std::sin(tau * 75 * t) * std::exp(-t / 0.03f) * std::min(1.0f, t / 0.002f);
        float tick = clack(noise.next()) * std::exp(-t / 0.004f);
        float u = t - 0.05f;
        float puff = u > 0 ? 0.25f * air(noise.next()) * std::min(1.0f, u / 0.01f) * std::exp(-u / 0.08f) : 0.0f;
        s[i] = clunk + 0.8f * tick + puff;
    }
    // Heard from the driver's seat, through the floor: nothing sharp.
    filter_loop(s, Biquad::low_pass(5000));
    normalise(s, 0.55f);
    fade_ends(s, 0.004f);
    return {"", rate, std::move(s), false};
}

AudioClip tyre_squeal() {
    // Rubber sliding on asphalt: a wavering screech of a few narrow bands over a hiss.
    const std::size_t n = 2 * rate;
    std::vector<float> s(n, 0.0f);
    Noise noise(619);
    const float centres[] = {820, 1240, 1710};
    for (int k = 0; k < 3; ++k) {
        std::vector<float> band(n);
        for (float& x : band)
            x = noise.next();
        filter_loop(band, Biquad::band_pass(centres[k], 28.0f));
        normalise_rms(band, 1.0f, 100.0f);
        for (std::size_t i = 0; i < n; ++i) {
            // Each band swells and fades at its own whole number of times a loop.
            float sway = 0.6f + 0.4f * std::sin(tau * static_cast<float>(3 + 2 * k) * seconds_at(i) / 2.0f + k);
            s[i] += sway * band[i] / static_cast<float>(k + 1);
        }
    }
    std::vector<float> hiss(n);
    for (float& x : hiss)
        x = noise.next();
    filter_loop(hiss, Biquad::high_pass(2500));
    for (std::size_t i = 0; i < n; ++i)
        s[i] += 0.05f * hiss[i];
    normalise_rms(s, 0.2f, 0.9f);
    start_at_rest(s);
    return {"", rate, std::move(s), true};
}

AudioClip road_roll() {
    // Tyres rolling on the road: a deep rumble with a little hiss of tread on top.
    const std::size_t n = 2 * rate;
    std::vector<float> rumble(n), tread(n);
    Noise noise(623);
    for (std::size_t i = 0; i < n; ++i) {
        rumble[i] = noise.next();
        tread[i] = noise.next();
    }
    filter_loop(rumble, Biquad::low_pass(260, 0.9f));
    filter_loop(rumble, Biquad::high_pass(40));
    filter_loop(tread, Biquad::band_pass(1400, 0.8f));
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = rumble[i] + 0.12f * tread[i];
    normalise_rms(s, 0.2f, 0.9f);
    start_at_rest(s);
    return {"", rate, std::move(s), true};
}

AudioClip rain_on_roof() {
    // Rain drumming on the roof: hundreds of drops a second, each a tick of water and a
    // dull tap of the panel, over the wash of rain all around.
    const std::size_t n = 4 * rate;
    std::vector<float> s(n, 0.0f);
    Noise noise(631);
    for (int d = 0; d < 4 * 320; ++d) {
        const auto at = static_cast<std::size_t>((noise.next() * 0.5f + 0.5f) * static_cast<float>(n - 1));
        const float size = 0.3f + 0.7f * std::fabs(noise.next());
        const float pitch = 2200 + 2500 * std::fabs(noise.next());
        const float tap_hz = 380 + 220 * noise.next();
        std::vector<float> drop(samples_for(0.02f));
        Biquad tick = Biquad::band_pass(pitch, 3.0f);
        for (std::size_t i = 0; i < drop.size(); ++i) {
            float t = seconds_at(i);
            drop[i] = size * (tick(noise.next()) * std::exp(-t / 0.0015f) +
                              0.35f * std::sin(tau * tap_hz * t) * std::exp(-t / 0.005f));
        }
        add_wrapped(s, at, drop);
    }
    std::vector<float> wash(n);
    for (float& x : wash)
        x = noise.next();
    filter_loop(wash, Biquad::high_pass(500));
    filter_loop(wash, Biquad::low_pass(7000));
    for (std::size_t i = 0; i < n; ++i)
        s[i] += 0.12f * wash[i];
    // Each tap swings one way more than the other; nothing below the roof's ring is wanted.
    filter_loop(s, Biquad::high_pass(120));
    normalise_rms(s, 0.13f, 0.9f);
    start_at_rest(s);
    return {"", rate, std::move(s), true};
}

} // namespace game::clips
