// The oscillator view: two cycles of the lowest sounding oscillator with everything else summed on
// top, its partials creeping as the detuned copies beat against each other.
#include "editor/DisplayPanel.h"

#include "editor/CurveThinning.h"
#include "editor/DisplayStyle.h"
#include "editor/RedMetal.h"
#include "editor/ThemeManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// Rows are filled by position, so the order of the fields must match the table below. The row
// number is also the oscillator's index in partials, partialPhase, randomPhase and kDriftOffsets.
struct OscillatorIds
{
    EP table, wave, mix, coarse, fine, fat;
};

constexpr OscillatorIds kOscillatorIds[CompositeWave::kOscillators] = {
    { osc1Table, osc1Wave, osc1Mix, osc1Coarse, osc1Fine, osc1Unison },
    { osc2Table, osc2Wave, osc2Mix, osc2Coarse, osc2Fine, osc2Unison },
    { osc3Table, osc3Wave, osc3Mix, osc3Coarse, osc3Fine, osc3Unison },
};

constexpr double kTwoPi = 6.283185307179586;
// Caps the time step, so the picture moves on by at most 0.1 s after a long gap between paints.
constexpr double kLongestStepSeconds = 0.1;
constexpr double kDriftRadiansPerSecond = kTwoPi / 8.0;
constexpr double kDriftCents = 25.0;
// In radians, roughly a third of a turn apart.
constexpr double kDriftOffsets[CompositeWave::kOscillators] = { 0.0, 2.1, 4.2 };
constexpr double kPhaseRandomSeconds = 0.8;
constexpr double kNoiseScrollPerSecond = 90.0;
constexpr double kNoiseLoopsShown = 96.0; // noise samples across the view
constexpr float kSilent = 0.001f;
constexpr int kPointsPerHighestPartial = 1024;
constexpr int kMostPoints = 4096;
constexpr int kFewestPoints = 256;
constexpr float kFill = 0.85f; // of the half height, at the loudest point

// Rounds down, not towards zero, so a negative input also lands in 0..1: -0.25 gives 0.75.
double fraction (double x)
{
    return x - std::floor (x);
}
} // namespace

// Painting also advances the animation: the phases, drift, noise scroll and scale are members that
// each call moves on. All but the scale move by elapsed time, so an extra repaint does not speed
// them up.
void DisplayPanel::drawOscComposite (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& theme = ThemeManager::getInstance().activeTheme;
    const bool red = RedMetal::active (*this);
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float midY = y + h / 2.0f;

    int tables[CompositeWave::kOscillators] {};
    float positions[CompositeWave::kOscillators] {};
    std::array<CompositeWave::Oscillator, CompositeWave::kOscillators> oscillators {};
    // The noise counts as a source, so noise alone still draws a curve.
    float totalMix = raw (noiseMix);
    for (size_t j = 0; j < oscillators.size(); ++j)
    {
        const auto& ids = kOscillatorIds[j];
        tables[j] = (int) raw (ids.table);
        positions[j] = raw (ids.wave);
        oscillators[j] = { raw (ids.mix), CompositeWave::pitchRatio (raw (ids.coarse), raw (ids.fine)), raw (ids.fat) };
        totalMix += oscillators[j].mix;
    }

    g.setColour (red ? DisplayStyle::kRedCurve.withAlpha (0.38f) : theme.outline);
    g.drawHorizontalLine ((int) midY, x, x + w);

    const double now = clock();
    // The first paint has no earlier time and gets a step of zero. A clock that runs backwards
    // also gives zero.
    const double dt = lastCompositeMs <= 0.0 ? 0.0 : std::clamp ((now - lastCompositeMs) / 1000.0, 0.0, kLongestStepSeconds);
    // Stored before the silent return below, so the time spent silent is not added to the next
    // step.
    lastCompositeMs = now;

    if (totalMix <= kSilent)
    {
        DisplayStyle::drawFlatLine (g, x, x + w, midY);
        return;
    }

    const auto partials = CompositeWave::partials (oscillators, raw (unison));

    // Analog drift sways each oscillator's pitch slowly, out of step with the others.
    driftPhase = std::fmod (driftPhase + dt * kDriftRadiansPerSecond, kTwoPi);
    const float driftAmount = raw (drift);
    double driftGain[CompositeWave::kOscillators] { 1.0, 1.0, 1.0 };
    // At an amount of 1 and the top of the sine, the gain is 2^(25/1200), about 1.0145.
    if (driftAmount > kSilent)
        for (size_t j = 0; j < oscillators.size(); ++j)
            driftGain[j] = std::exp2 (driftAmount * std::sin (driftPhase + kDriftOffsets[j]) * kDriftCents / 1200.0);

    // A slot that is not active keeps its phase and goes on from there when it sounds again.
    for (size_t j = 0; j < oscillators.size(); ++j)
        for (size_t slot = 0; slot < partials[j].size(); ++slot)
            if (partials[j][slot].active)
                partialPhase[j][slot] = CompositeWave::creep (partialPhase[j][slot], partials[j][slot].multiple, driftGain[j], dt);

    // Phase Random restarts the oscillators at new relative phases, as the voices do per note.
    const float phaseRandomAmount = raw (phaseRandom);
    // At an amount near zero the timer stands still. Since a step is at most 0.1 s, a restart
    // takes at least eight paints.
    if (phaseRandomAmount > kSilent)
    {
        phaseRandomTimer += dt;
        if (phaseRandomTimer >= kPhaseRandomSeconds)
        {
            phaseRandomTimer = 0.0;
            for (auto& phase : randomPhase)
                phase = phaseRng.nextDouble();
        }
    }

    const float noiseAmount = raw (noiseMix);
    const bool withNoise = noiseAmount > kSilent;
    std::array<float, CompositeWave::kNoiseLoopLength> noise {};
    if (withNoise)
    {
        noise = CompositeWave::noiseLoop (raw (noiseType), raw (noiseHighpass));
        // Wraps at the loop's full length, so the picture does not jump when the scroll starts
        // over.
        noiseScroll = std::fmod (noiseScroll + kNoiseScrollPerSecond * dt, (double) CompositeWave::kNoiseLoopLength);
    }

    // Enough points for the highest wavetable partial, and at least two per unit of width.
    double highestMultiple = 0.0;
    for (size_t j = 0; j < oscillators.size(); ++j)
        if (tables[j] > 0)
            for (const auto& partial : partials[j])
                if (partial.active)
                    highestMultiple = std::max (highestMultiple, partial.multiple);
    // A highest multiple of 2 gives 2049 points, and anything above 4 stops at 4097. With no
    // partial from a table above 0 this is just 1, and the next line decides.
    int n = std::min ((int) std::ceil (kPointsPerHighestPartial * highestMultiple), kMostPoints) + 1;
    // Applied after the cap, so a very wide view may go beyond it. The lower bound also keeps n -
    // 1, a divisor below, above zero.
    n = std::max ({ n, 2 * (int) w, kFewestPoints });

    // The few sounding partials, gathered once, so the thousands of points below loop over them
    // alone, in the order the slots hold them.
    struct Sounding
    {
        int table;
        float position;
        double cyclesShown, phase, offset, amplitude;
    };
    std::array<Sounding, CompositeWave::kOscillators * CompositeWave::kSlots> sounding {};
    size_t numSounding = 0;
    for (size_t j = 0; j < oscillators.size(); ++j)
    {
        // The amount scales the random phase: 0.5 with a phase of 0.61 shifts the oscillator by
        // 0.305 of a cycle. At zero it is not shifted at all.
        const double offset = phaseRandomAmount * randomPhase[j];
        for (size_t slot = 0; slot < partials[j].size(); ++slot)
            if (const auto& partial = partials[j][slot]; partial.active)
                sounding[numSounding++] = { tables[j], positions[j], partial.multiple * 2.0,
                                            partialPhase[j][slot], offset, partial.amplitude };
    }

    const auto& bank = WavetableBank::get();
    std::vector<float> sums ((size_t) n);
    // Starts just above zero, so the division for the scale holds even if all the sums are zero.
    double peak = 0.000001;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / (double) (n - 1);
        double sum = 0.0;
        for (size_t k = 0; k < numSounding; ++k)
        {
            const auto& s = sounding[k];
            sum += s.amplitude * CompositeWave::value (s.table, s.position, fraction (s.cyclesShown * t + s.phase + s.offset), bank);
        }
        if (withNoise)
        {
            // Reads between two noise samples: q = 10.25 takes three quarters of sample 10 and one
            // quarter of sample 11.
            const double q = kNoiseLoopsShown * t + noiseScroll;
            const double q0 = std::floor (q);
            const auto at = [&noise] (double k)
            {
                const int len = CompositeWave::kNoiseLoopLength;
                // The second remainder brings a negative index back into the loop; indexes past
                // the end wrap to the start.
                return (double) noise[(size_t) ((((int) k) % len + len) % len)];
            };
            sum += noiseAmount * (at (q0) + (at (q0 + 1.0) - at (q0)) * (q - q0));
        }
        sums[(size_t) i] = (float) sum;
        peak = std::max (peak, std::abs (sum));
    }

    // A louder picture shrinks at once; a quieter one grows back slowly.
    const float target = (float) (kFill * (h / 2.0f) / peak);
    // A scale of zero means nothing has been drawn yet, so the first picture takes its target at
    // once. Growth covers 4% of the gap per paint: from 10 towards 20 the next scale is 10.4. As
    // the scale does not pass the target, the peak stays within kFill of the half height.
    if (compositeScale <= 0.0f || target < compositeScale)
        compositeScale = target;
    else
        compositeScale += 0.04f * (target - compositeScale);

    std::vector<juce::Point<float>> points ((size_t) n);
    for (int i = 0; i < n; ++i)
        points[(size_t) i] = { x + w * (float) i / (float) (n - 1), std::clamp (midY - sums[(size_t) i] * compositeScale, y, y + h) };

    // Thousands of points across a couple of hundred pixels: only what can be seen is stroked.
    juce::Path curve;
    const auto shown = CurveThinning::straighten (CurveThinning::thin (points));
    for (size_t i = 0; i < shown.size(); ++i)
        DisplayStyle::addPoint (curve, (int) i, shown[i]);
    DisplayStyle::strokeCurve (g, curve, red ? DisplayStyle::kRedCurve : theme.accent, red);
}
