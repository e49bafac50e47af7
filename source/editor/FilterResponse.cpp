#include "editor/FilterResponse.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace
{
using Complex = std::complex<double>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kLowestCutoffHz = 20.0;
constexpr double kHighestCutoffHz = 20000.0;
constexpr double kHighestCutoffRatio = 0.45;
constexpr double kFloorPower = 1.0e-12; // -120 dB
constexpr double kNonFiniteDb = 60.0;

enum Model
{
    onePole = 0,
    svfLow12, svfLow24, svfLow36, svfBand, svfHigh, svfNotch,
    comb,
    ladder12, ladder24, diode18,
    tpt12
};

// Model 0: a one-pole low-pass plus a band-pass peak of height 2r at the cutoff; feedback
// narrows the peak, from a Q of 1/sqrt 2 at 0 to 8 at 1.
Complex onePoleResponse (Complex s, double r, double b)
{
    const double j = 1.0 / (0.7071067811865476 + 7.292893218813452 * b);
    return 1.0 / (1.0 + s) + 2.0 * r * j * s / (s * s + j * s + 1.0);
}

// Models 1 to 6: the voice's state-variable filter; resonance above 1 drives the damping below
// zero, and feedback with resonance feeds part of the band output back.
Complex stateVariableResponse (int model, Complex z, Complex s, double fc, double sampleRate,
                               double resonance, double feedback)
{
    const double g = std::clamp (2.0 * std::sin (kPi * fc / sampleRate), 0.0, 1.0);
    const double q = resonance <= 1.0 ? std::clamp (1.0 - resonance, 0.01, 1.0)
                                      : std::max (0.4 * (1.0 - resonance), -0.2);
    const double rho = resonance * feedback > 0.01 ? 2.0 * resonance * feedback : 0.0;

    const Complex d = (z - 1.0) * (z - 1.0 + (q + g) * g) + (1.0 - rho) * g * g;
    const Complex lowPass = g * g * z / d;
    const Complex bandPass = g * z * (z - 1.0) / d;
    const Complex butterworth = 1.0 / (s * s + kSqrt2 * s + 1.0);

    switch (model)
    {
        case svfLow12: return lowPass;
        case svfLow24: return lowPass * butterworth;
        case svfLow36: return lowPass * butterworth * butterworth;
        case svfBand: return bandPass;
        case svfHigh: return (z - 1.0) * (z - 1.0) / d;
        default: return 1.0 - bandPass + rho * g * g / d;
    }
}

// Model 7: a feedback comb one period of the cutoff long (linearly interpolated), mixed half and
// half with the dry signal.
Complex combResponse (double w, double fc, double sampleRate, double r, double b)
{
    const double delaySamples = sampleRate / fc;
    const double whole = std::floor (delaySamples);
    const double fraction = delaySamples - whole;
    const Complex zInverse = std::polar (1.0, -w);
    const Complex delay = std::polar (1.0, -w * whole) * ((1.0 - fraction) + fraction * zInverse);
    const double k = std::min (0.05 * b + 0.94 * r / 1.5, 0.99);
    return (1.0 + (1.0 - k) * delay / (1.0 - k * delay)) / 2.0;
}

// Models 8 to 10: the ladders run at twice the sample rate; the interpolated input and averaged
// output of the two sub-samples become the weights of the response and its image.
Complex ladderResponse (int model, double w, double fc, double sampleRate, double r, double feedback, double drive)
{
    const double fc2 = std::min (fc, 0.4 * sampleRate);
    const double v = std::tan (kPi * fc2 / (2.0 * sampleRate));
    const double c = v / (1.0 + v);
    const double stiffness = model == diode18 ? 7.8 : 4.1;
    const double k = (1.0 + 0.12 * feedback) * r * stiffness;
    const int outputStages = model == ladder12 ? 2 : (model == ladder24 ? 4 : 3);
    const int feedbackStages = model == diode18 ? 3 : 4;

    const auto loop = [&] (double theta)
    {
        const Complex e = std::polar (1.0, -theta);
        const Complex stage = c * (1.0 + e) / (1.0 - (1.0 - 2.0 * c) * e);
        return std::pow (stage, outputStages) / (1.0 + k * std::pow (stage, feedbackStages));
    };

    const double theta = w / 2.0;
    const Complex e = std::polar (1.0, -theta);
    const Complex direct = ((1.0 + std::cos (theta)) / 2.0) * ((1.0 + e) / 2.0);
    const Complex image = ((1.0 - std::cos (theta)) / 2.0) * ((1.0 - e) / 2.0);
    return std::sqrt (1.0 + 4.0 * drive) * (1.0 + k / 2.0) * (direct * loop (theta) + image * loop (theta + kPi));
}

// Model 11: a two-pole low-pass whose Q rises with resonance and feedback.
Complex tptResponse (Complex s, double r, double feedback)
{
    const double q = (1.0 + feedback) * (1.0 + 3.6666666666666665 * r);
    return 1.0 / (s * s + s / q + 1.0);
}
} // namespace

double filterDb (int model, double cutoffHz, double resonance, double frequencyHz, double sampleRate,
                 double feedback, double drive)
{
    const double fc = cutoffHz < kLowestCutoffHz ? kLowestCutoffHz
                                                 : std::min ({ cutoffHz, kHighestCutoffRatio * sampleRate, kHighestCutoffHz });
    const double w = 2.0 * kPi * frequencyHz / sampleRate;
    const Complex z = std::polar (1.0, w);
    const Complex zInverse = std::polar (1.0, -w);
    const double t = std::tan (kPi * fc / sampleRate);
    const Complex s = (1.0 - zInverse) / (t * (1.0 + zInverse)); // the bilinear s, j tan (w/2) / t
    const double r = std::clamp (resonance, 0.0, 1.5);
    const double b = std::clamp (feedback, 0.0, 1.0);

    Complex h;
    switch (model)
    {
        case onePole: h = onePoleResponse (s, r, b); break;
        case svfLow12: case svfLow24: case svfLow36: case svfBand: case svfHigh: case svfNotch:
            h = stateVariableResponse (model, z, s, fc, sampleRate, resonance, feedback);
            break;
        case comb: h = combResponse (w, fc, sampleRate, r, b); break;
        case ladder12: case ladder24: case diode18:
            h = ladderResponse (model, w, fc, sampleRate, r, feedback, drive);
            break;
        case tpt12: h = tptResponse (s, r, feedback); break;
        default: h = 1.0; break;
    }

    const double power = std::norm (h);
    if (! std::isfinite (power))
        return kNonFiniteDb;
    return 10.0 * std::log10 (std::max (power, kFloorPower));
}
