#include "dsp/WavetableBank.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kSineRms = 0.70710678;
constexpr double kPeakCeiling = 2.0;
constexpr int kFftOrder = 11; // 2048 points

using Complex = juce::dsp::Complex<float>;

int harmonicsAtLevel (int level)
{
    return std::min (1024 >> level, WavetableBank::kMaxHarmonic);
}

double squareOf (double w)
{
    return (w - std::floor (w)) < 0.5 ? 1.0 : -1.0;
}

// A saw at twice the rate, falling from +1 to -1: the even harmonics of the hollow shape.
double doubleSaw (double w)
{
    const double x = 2.0 * w;
    return 1.0 - 2.0 * (x - std::floor (x));
}

// The same harmonic series as the recipes of the three classic families, summed without a band
// limit, so the display draws their corners clean instead of with the ripple of a cut series.
double closedForm (int family, double x, int j)
{
    const double w = j / (double) WavetableBank::kTableSize;
    const double theta = kTwoPi * w;
    const double falling = (1.0 - 2.0 * w) * kPi * 0.5;

    switch (family)
    {
        case 0: // Classic
            if (x < 0.5)
                return -((1.0 - 2.0 * x) * std::sin (theta) + 2.0 * x * falling);
            return -(2.0 * (1.0 - x) * falling + (2.0 * x - 1.0) * (kPi / 4.0) * squareOf (w));

        case 1: // Hollow
        {
            const double shift = (0.55 * x + 0.18) / kPi;
            const auto hollow = [x] (double v) { return squareOf (v) + 0.08 * x * doubleSaw (v); };
            return (kPi / 4.0) * (0.575 * hollow (w) - 0.2125 * (hollow (w + shift) + hollow (w - shift)));
        }

        case 9: // Triangle
            return (1.0 - x) * (kPi / 4.0) * std::asin (std::sin (theta)) + x * falling;

        default:
            return 0.0;
    }
}

// floor and ceil into an int, the same for every value an int holds: baseline x86-64 has no
// rounding instruction, and the library's longer sequence was a good part of the Sync read.
int floorToInt (double y)
{
    const int t = (int) y;
    return t - (y < t ? 1 : 0);
}

int ceilToInt (double y)
{
    const int t = (int) y;
    return t + (y > t ? 1 : 0);
}

bool hasClosedForm (int family)
{
    return family == 0 || family == 1 || family == 9;
}

// Turns the spectrum bins 1..1023 of one frame into its eleven band-limited levels.
class LevelSynthesiser
{
public:
    LevelSynthesiser() : fft (kFftOrder), bins (WavetableBank::kTableSize), wave (WavetableBank::kTableSize) {}

    // spectrum[n] is the complex bin of harmonic n, scaled for an inverse transform.
    void synthesise (const std::vector<Complex>& spectrum, std::vector<float> (&levels)[WavetableBank::kNumLevels])
    {
        constexpr int size = WavetableBank::kTableSize;
        for (int level = 0; level < WavetableBank::kNumLevels; ++level)
        {
            std::fill (bins.begin(), bins.end(), Complex {});
            const int top = harmonicsAtLevel (level);
            for (int n = 1; n <= top; ++n)
            {
                bins[(size_t) n] = spectrum[(size_t) n];
                bins[(size_t) (size - n)] = std::conj (spectrum[(size_t) n]);
            }
            fft.perform (bins.data(), wave.data(), true);
            levels[level].resize ((size_t) size);
            for (int j = 0; j < size; ++j)
                levels[level][(size_t) j] = wave[(size_t) j].real();
        }
    }

    // The unscaled forward transform of a time-domain frame.
    void analyse (const std::vector<double>& samples, std::vector<Complex>& spectrum)
    {
        for (size_t j = 0; j < samples.size(); ++j)
            wave[j] = Complex ((float) samples[j], 0.0f);
        spectrum.resize (samples.size());
        fft.perform (wave.data(), spectrum.data(), false);
    }

private:
    juce::dsp::FFT fft;
    std::vector<Complex> bins;
    std::vector<Complex> wave;
};

// Grain's fixed pseudo-random phase of harmonic n, in (-2 pi, 2 pi).
double grainPhase (int n)
{
    const double s = 43758.5453 * std::sin (127.1 * n);
    return kTwoPi * (s - std::trunc (s));
}

} // namespace

//==============================================================================
const WavetableBank& WavetableBank::get()
{
    static const WavetableBank bank;
    return bank;
}

WavetableBank::WavetableBank()
{
    mipFrames.assign ((size_t) kNumFrames * kNumLevels * kFrameStride, 0.0f);
    displayFrames.assign ((size_t) kNumFrames * kFrameStride, 0.0f);

    buildStepResidual();

    LevelSynthesiser synthesiser;
    std::vector<Complex> spectrum ((size_t) kTableSize);
    std::vector<float> levels[kNumLevels];

    // Bin of a sine partial a * sin (2 pi n j / N + phi) for an inverse transform that scales by 1/N.
    const auto partialBin = [] (double amplitude, double phase) {
        const double scale = amplitude * (kTableSize / 2);
        return Complex ((float) (scale * std::sin (phase)), (float) (-scale * std::cos (phase)));
    };

    const auto store = [this] (int frame, const std::vector<float> (&source)[kNumLevels], double gain) {
        for (int level = 0; level < kNumLevels; ++level)
        {
            float* destination = mipFrames.data() + ((size_t) frame * kNumLevels + (size_t) level) * kFrameStride;
            for (int j = 0; j < kTableSize; ++j)
                destination[j] = (float) (source[level][(size_t) j] * gain);
            destination[kTableSize] = destination[0];
        }
    };

    // The saw that Pulse and Sync are formed from keeps its natural level.
    std::fill (spectrum.begin(), spectrum.end(), Complex {});
    for (int n = 1; n <= kMaxHarmonic; ++n)
        spectrum[(size_t) n] = partialBin (2.0 / (n * kPi), 0.0);
    synthesiser.synthesise (spectrum, levels);
    store (kSawFrame, levels, 1.0);
    std::copy_n (level (kSawFrame, 0), kFrameStride, displayFrames.data() + (size_t) kSawFrame * kFrameStride);

    std::vector<double> folded ((size_t) kTableSize);

    for (int family = 0; family < kNumFamilies; ++family)
    {
        if (family == kPulseFamily || family == kSyncFamily)
            continue;

        for (int u = 0; u < kFramesPerSlot; ++u)
        {
            const double x = u / 16.0;
            const int frame = familySlot[family] * kFramesPerSlot + u;

            std::fill (spectrum.begin(), spectrum.end(), Complex {});
            if (family == kWavefoldFamily)
            {
                // A sine folded back on itself, harder with every frame.
                const double fold = (kPi / 2.0) * (1.0 + u / 4.0);
                for (int j = 0; j < kTableSize; ++j)
                    folded[(size_t) j] = (2.0 / kPi) * std::asin (std::sin (fold * std::sin (kTwoPi * j / kTableSize)));
                std::vector<Complex> analysed;
                synthesiser.analyse (folded, analysed);
                std::copy (analysed.begin(), analysed.end(), spectrum.begin());
            }
            else
            {
                const auto amplitudes = recipe (family, x);
                for (int n = 1; n <= kMaxHarmonic; ++n)
                    spectrum[(size_t) n] = partialBin (amplitudes[(size_t) n], family == 4 ? grainPhase (n) : 0.0);
            }
            synthesiser.synthesise (spectrum, levels);

            // Every frame is brought to the RMS of a unit sine, unless that would push its peak past 2.
            double peak = 0.0, sumOfSquares = 0.0;
            for (float s : levels[0])
            {
                peak = std::max (peak, (double) std::abs (s));
                sumOfSquares += (double) s * s;
            }
            peak = std::max (1.0e-6, peak);
            const double rms = std::max (1.0e-6, std::sqrt (sumOfSquares / kTableSize));
            const double gain = std::min (kPeakCeiling / peak, kSineRms / rms);
            store (frame, levels, gain);

            float* picture = displayFrames.data() + (size_t) frame * kFrameStride;
            for (int j = 0; j < kTableSize; ++j)
            {
                if (family == kWavefoldFamily)
                    picture[j] = (float) (folded[(size_t) j] * gain);
                else if (hasClosedForm (family))
                    picture[j] = (float) (closedForm (family, x, j) * gain);
                else
                    picture[j] = level (frame, 0)[j];
            }
            picture[kTableSize] = picture[0];
        }
    }
}

//==============================================================================
std::array<double, 1024> WavetableBank::recipe (int family, double x)
{
    static constexpr double formants[5][3] = {
        { 800.0, 1150.0, 2900.0 },
        { 400.0, 1700.0, 2600.0 },
        { 300.0, 2200.0, 3000.0 },
        { 500.0, 800.0, 2600.0 },
        { 350.0, 650.0, 2400.0 },
    };

    std::array<double, 1024> a {};
    const auto gaussian = [] (double distance, double width) { return std::exp (-(distance / width) * (distance / width)); };

    for (int n = 1; n <= kMaxHarmonic; ++n)
    {
        const double h = n;
        const bool odd = (n % 2) == 1;
        double value = 0.0;

        switch (family)
        {
            case 0: // Classic: sine at 0, saw at 0.5, square at 1
                if (x < 0.5)
                    value = n == 1 ? -1.0 : -2.0 * x / h;
                else
                    value = odd ? -1.0 / h : -2.0 * (1.0 - x) / h;
                break;

            case 1: // Hollow
            {
                const double s = std::sin (h * (0.55 * x + 0.18));
                value = (0.85 * s * s + 0.15) * (odd ? 1.0 : 0.08 * x) / h;
                break;
            }

            case 2: // Metal
                value = std::exp (-h / (45.0 * x + 8.0)) * std::pow (0.5 * std::cos (h * (2.7 * x + 1.1)) + 0.5, 6.0) / std::sqrt (h)
                      + (n == 1 ? 0.6 : 0.0);
                break;

            case 3: // Soft
                value = std::exp (-(h - 1.0) / (8.0 * x + 1.0)) / std::pow (h, 1.5 - x);
                break;

            case 4: // Grain
                value = x * std::exp (-h / (110.0 * x + 4.0)) / std::pow (h, 0.3) + (n == 1 ? 1.0 - 0.85 * x : 0.0);
                break;

            case 5: // Reed
                value = (1.5 * gaussian (h - (3.0 + 8.0 * x), 2.5) + 0.35) * std::exp (-h / (20.0 * x + 5.0))
                      * (odd ? 1.0 : 0.5 * x + 0.15) / h;
                break;

            case 6: // Glass
                value = 0.6 * gaussian (h - (10.0 * x + 5.0), 0.65) + 0.35 * gaussian (h - (15.0 * x + 12.0), 1.1)
                      + (n == 1 ? 0.3 : 0.0);
                break;

            case 9: // Triangle morphing into a saw
            {
                double triangle = 0.0;
                if (n % 4 == 1)
                    triangle = 1.0 / (h * h);
                else if (n % 4 == 3)
                    triangle = -1.0 / (h * h);
                value = (1.0 - x) * triangle + x / h;
                break;
            }

            case 10: // Vowels: three formants of a voice at 110 Hz, moving through five vowels
            {
                const double along = 4.0 * x;
                const int from = (int) std::trunc (along);
                const int to = std::min (from, 3) + 1;
                const double f = along - from;
                const int row = std::min (from, 4);
                double formant[3];
                for (int m = 0; m < 3; ++m)
                    formant[m] = formants[row][m] + (formants[to][m] - formants[row][m]) * f;
                const double hz = 110.0 * h;
                const auto peak = [hz] (double centre, double width) { return std::exp (-0.5 * ((hz - centre) / width) * ((hz - centre) / width)); };
                value = peak (formant[0], 100.0) / std::sqrt (h) + 0.12 / (h * h)
                      + peak (formant[1], 160.0) / std::sqrt (h) + peak (formant[2], 160.0) / std::sqrt (h);
                break;
            }

            default:
                break;
        }

        a[(size_t) n] = value;
    }
    return a;
}

//==============================================================================
WavetableReadPlan WavetableBank::plan (float position, double normFreq, double limit, bool pulse, bool sync)
{
    WavetableReadPlan p;
    planFrames (p, position);
    planLevels (p, normFreq, limit);
    if (pulse)
        planPulse (p, position);
    if (sync)
    {
        planSyncFrequency (p, normFreq);
        planSync (p, position);
    }
    return p;
}

void WavetableBank::planPulse (WavetableReadPlan& p, float position) noexcept
{
    const float pos = std::clamp (position, 0.0f, 1.0f);
    p.pulseWidth = 0.5 - 0.46 * pos;
    const double w = p.pulseWidth;
    p.pulseGain = std::min (1.0 / (1.0 - w), kSineRms / std::max (1.0e-6, 2.0 * std::sqrt (w * (1.0 - w))));
}

void WavetableBank::planSyncFrequency (WavetableReadPlan& p, double normFreq) noexcept
{
    p.normFreq = normFreq;
    // The slave never runs above 0.45 of the rate, whatever the position asks for.
    p.syncRatioCeiling = std::max (0.45 / std::max (1.0e-9, normFreq), 1.0);
    p.stepPointsPerCycle = normFreq > 0.0 ? kStepResolution / normFreq : 0.0;
    // While the band-limited step reaches less than half a master cycle, only the nearer reset and
    // the wraps of the neighbouring cycles can be within reach, a fixed set for each slave cycle
    // it reaches.
    const double reachCycles = kStepHalfWidth * normFreq;
    p.syncReachCycles = normFreq > 0.0 && reachCycles < 0.5 ? reachCycles : -1.0;
}

void WavetableBank::planSync (WavetableReadPlan& p, float position) noexcept
{
    const float pos = std::clamp (position, 0.0f, 1.0f);
    const double r = std::min (p.syncRatioCeiling, 1.0 + 7.0 * pos);
    p.syncRatio = r;
    const double perSlaveCycle = 1.0 / r; // the one division by r
    p.stepPointsPerWrap = p.stepPointsPerCycle * perSlaveCycle;

    const int wholeCycles = (int) r; // its floor: r is at least 1
    const double w = r - wholeCycles;
    p.wrapFrac = w > 0.0 ? w : 1.0;
    p.syncWraps = w > 0.0 ? wholeCycles : wholeCycles - 1;
    const double dcTimesRatio = w * w - w;
    p.syncDc = dcTimesRatio * perSlaveCycle;
    // The variance times r squared: the root then waits for no division.
    const double cube = (2.0 * w - 1.0) * (2.0 * w - 1.0) * (2.0 * w - 1.0);
    const double scaledVariance = (cube + 1.0 + 2.0 * wholeCycles) * (r * (1.0 / 6.0)) - dcTimesRatio * dcTimesRatio;
    // The cap 2 / (|dc| + 1), which keeps the peak in bounds, is never reached: for every ratio
    // from 1 to 8 the gain stays under 0.76 of it.
    p.syncGain = kSineRms * r / std::sqrt (std::max (scaledVariance, 1.0e-9 * r * r));

    // (Truncation is the floor of the product, which is not negative.)
    p.syncRings = p.syncReachCycles >= 0.0 ? (int) (p.syncReachCycles * r) + 1 : 0;
}

void WavetableBank::planFrames (WavetableReadPlan& p, float position) noexcept
{
    const float pos = std::clamp (position, 0.0f, 1.0f);
    const float scaled = 16.0f * pos;
    p.frame0 = (int) scaled;
    p.frame1 = std::min (p.frame0, 15) + 1;
    p.frameFrac = scaled - (float) p.frame0;
}

void WavetableBank::buildStepResidual()
{
    // A Kaiser-windowed sinc (about 70 dB of stop band) cut at 0.48 of the rate: partials that
    // would fold back below 20 kHz at 44.1 kHz and above are gone, those up to 0.43 of the rate
    // pass. Its running integral is the band-limited step.
    constexpr double cutoff = 0.48;
    constexpr double beta = 7.0;
    const int points = 2 * kStepReach;
    const auto bessel0 = [] (double x) {
        double sum = 1.0, term = 1.0;
        for (int k = 1; k < 40; ++k)
        {
            term *= (x / (2.0 * k)) * (x / (2.0 * k));
            sum += term;
        }
        return sum;
    };
    const auto kernel = [&] (double t) {
        const double ratio = t / kStepHalfWidth;
        if (std::abs (ratio) >= 1.0)
            return 0.0;
        const double window = bessel0 (beta * std::sqrt (1.0 - ratio * ratio)) / bessel0 (beta);
        const double x = 2.0 * cutoff * t;
        const double sinc = std::abs (x) < 1.0e-12 ? 1.0 : std::sin (kPi * x) / (kPi * x);
        return 2.0 * cutoff * sinc * window;
    };

    std::vector<double> step ((size_t) points + 1, 0.0);
    const double dt = 1.0 / kStepResolution;
    for (int i = 1; i <= points; ++i)
    {
        const double t = -kStepHalfWidth + i * dt;
        step[(size_t) i] = step[(size_t) i - 1] + 0.5 * dt * (kernel (t - dt) + kernel (t));
    }
    // Kept from the step on, where the residual is the step less one; before the step it is the
    // negative of this (up to the rounding of the running sum).
    stepResidualAfter.assign ((size_t) kStepReach + 2, 0.0);
    for (int i = 0; i < kStepReach; ++i)
        stepResidualAfter[(size_t) i] = step[(size_t) (kStepReach + i)] / step[(size_t) points] - 1.0;
}

double WavetableBank::stepResidual (double d) const noexcept
{
    return residualAt (d * kStepResolution);
}

double WavetableBank::residualAt (double points) const noexcept
{
    // Held to the table's end, where the residual is zero (a NaN reads the end too).
    const double distance = std::abs (points);
    const double held = distance < kStepReach ? distance : kStepReach;
    const int i = (int) held;
    const double* t = stepResidualAfter.data() + i;
    const double after = t[0] + (t[1] - t[0]) * (held - i);
    return points < 0.0 ? -after : after;
}

double WavetableBank::syncSample (const WavetableReadPlan& p, double x) const noexcept
{
#if MORVALA_FRAME_READS_SSE2
    // (A phase of 1, which a phase a hair below 0 wraps to, keeps the reading below.)
    if (p.syncRings > 0 && x >= 0.0 && x < 1.0)
        return syncSampleNear (p, x);
#endif

    const double r = p.syncRatio;
    const double f = p.normFreq;

    const double c = r * x;
    double e = 2.0 * (c - floorToInt (c)) - 1.0;
    if (f <= 0.0)
        return (e - p.syncDc) * p.syncGain;

    // Every step within reach of the band-limited step, in this master cycle and its neighbours:
    // the master's reset at each cycle start (from the slave's last value down to -1) and the
    // slave's own wraps inside each cycle (from +1 down to -1). A wrap's distance is taken from
    // the slave's phase, as the plain shape above takes it, so the two agree on whether a wrap at
    // the very phase read has passed.
    const double span = kStepHalfWidth * f;
    const double resetSize = -2.0 * p.wrapFrac;
    const double perCycle = p.stepPointsPerCycle;
    const double perWrap = p.stepPointsPerWrap;
    const int firstCycle = floorToInt (x - span);
    const int lastCycle = floorToInt (x + span);
    const int innerWraps = ceilToInt (r) - 1;
    for (int m = firstCycle; m <= lastCycle; ++m)
    {
        e += resetSize * residualAt ((x - m) * perCycle);

        const double slavePhase = r * (x - m);
        const int fromWrap = std::max (1, ceilToInt ((x - span - m) * r));
        const int toWrap = std::min (innerWraps, floorToInt ((x + span - m) * r));
        for (int k = fromWrap; k <= toWrap; ++k)
            e -= 2.0 * residualAt ((slavePhase - k) * perWrap);
    }

    return (e - p.syncDc) * p.syncGain;
}

#if MORVALA_FRAME_READS_SSE2
namespace
{
// The residual after a step at two distances in table points, from the after-step table, whose
// values stop at the point reach (a NaN reads there too).
__m128d residualsAfter (const double* table, __m128d points, double reach) noexcept
{
    const __m128d held = _mm_min_pd (points, _mm_set1_pd (reach));
    const __m128i index = _mm_cvttpd_epi32 (held);
    const __m128d fraction = _mm_sub_pd (held, _mm_cvtepi32_pd (index));
    const __m128d a = _mm_loadu_pd (table + _mm_cvtsi128_si32 (index));
    const __m128d b = _mm_loadu_pd (table + _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, 1)));
    const __m128d lo = _mm_unpacklo_pd (a, b);
    const __m128d hi = _mm_unpackhi_pd (a, b);
    return _mm_add_pd (lo, _mm_mul_pd (_mm_sub_pd (hi, lo), fraction));
}
} // namespace

double WavetableBank::syncSampleNear (const WavetableReadPlan& p, double x) const noexcept
{
    // Distances in slave cycles from the phase. Every pair below holds a step passed (lane 0,
    // residual as in the table) and a step to come (lane 1, its negative): the sizes of the plain
    // steps carry those signs. A step of the pair that does not exist has size 0.
    const double r = p.syncRatio;
    const double c = r * x;
    const double passed = (int) c; // wraps passed in this master cycle (c is not negative: its floor)
    const double wraps = p.syncWraps;
    const double* table = stepResidualAfter.data();
    const __m128d perWrap = _mm_set1_pd (p.stepPointsPerWrap);
    const __m128d one = _mm_set1_pd (1.0);
    const __m128d wrapSizes = _mm_set_pd (2.0, -2.0);

    // The last wrap passed and the next wrap, while they are wraps of this cycle (1 to wraps).
    __m128d wrapDistance = _mm_set_pd ((passed + 1.0) - c, c - passed);
    __m128d wrapFirst = _mm_set_pd (passed + 1.0, 1.0);
    const __m128d wrapLast = _mm_set_pd (wraps, passed);
    __m128d sum = _mm_mul_pd (_mm_and_pd (_mm_cmple_pd (wrapFirst, wrapLast), wrapSizes),
                              residualsAfter (table, _mm_mul_pd (wrapDistance, perWrap), kStepReach));

    // The last wrap of the cycle before, and the nearer reset: this cycle's start, or the next's.
    const double sincePrevious = c + p.wrapFrac;
    const double untilNext = r - c;
    const __m128d resetDistance = _mm_min_sd (_mm_set_sd (c), _mm_set_sd (untilNext));
    const __m128d nextIsNearer = _mm_cmple_sd (_mm_set_sd (untilNext), _mm_set_sd (c));
    const __m128d resetSize = _mm_xor_pd (_mm_set_sd (-2.0 * p.wrapFrac), _mm_and_pd (nextIsNearer, _mm_set_sd (-0.0)));
    const __m128d otherSizes = _mm_unpacklo_pd (_mm_set_sd (wraps >= 1.0 ? -2.0 : 0.0), resetSize);
    const __m128d otherDistance = _mm_unpacklo_pd (_mm_set_sd (sincePrevious), resetDistance);
    sum = _mm_add_pd (sum, _mm_mul_pd (otherSizes,
                                       residualsAfter (table, _mm_mul_pd (otherDistance, perWrap), kStepReach)));

    // Each further slave cycle of reach: the wraps one further on either side in this cycle, the
    // cycle before's wrap one earlier and the next cycle's wrap one later.
    __m128d neighbourDistance = _mm_set_pd (untilNext, sincePrevious);
    __m128d neighbourFirst = _mm_set_pd (0.0, 1.0);
    const __m128d neighbourLast = _mm_set1_pd (wraps);
    for (int ring = 1; ring < p.syncRings; ++ring)
    {
        wrapDistance = _mm_add_pd (wrapDistance, one);
        wrapFirst = _mm_add_pd (wrapFirst, one);
        sum = _mm_add_pd (sum, _mm_mul_pd (_mm_and_pd (_mm_cmple_pd (wrapFirst, wrapLast), wrapSizes),
                                           residualsAfter (table, _mm_mul_pd (wrapDistance, perWrap), kStepReach)));
        neighbourDistance = _mm_add_pd (neighbourDistance, one);
        neighbourFirst = _mm_add_pd (neighbourFirst, one);
        sum = _mm_add_pd (sum, _mm_mul_pd (_mm_and_pd (_mm_cmple_pd (neighbourFirst, neighbourLast), wrapSizes),
                                           residualsAfter (table, _mm_mul_pd (neighbourDistance, perWrap), kStepReach)));
    }

    const double e = 2.0 * (c - passed) - 1.0 + (_mm_cvtsd_f64 (sum) + _mm_cvtsd_f64 (_mm_unpackhi_pd (sum, sum)));
    return (e - p.syncDc) * p.syncGain;
}
#endif
