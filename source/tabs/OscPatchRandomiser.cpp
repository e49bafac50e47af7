#include "tabs/OscPatchRules.h"

namespace
{
using Routing = VoiceFilterSection::Routing;

// Plain values from start to start + width, placed by one draw.
struct Span
{
    float start;
    float width;
};

// A first draw picks the band, a second places the value in its span.
struct Band
{
    float below;
    Span values;
};

// Mostly short tails, now and then a long pad's.
constexpr Band kReleaseSecondsBands[] { { 0.65f, { 0.05f, 0.55f } }, { 0.9f, { 0.6f, 0.9f } }, { 1.0f, { 1.5f, 3.5f } } };
// Mostly tame, sometimes close to singing.
constexpr Band kResonanceBands[] { { 0.6f, { 0.0f, 0.7f } }, { 0.9f, { 0.5f, 0.5f } }, { 1.0f, { 0.8f, 0.5f } } };

// A draw below `below` gives one of `count` filter types from `first` on.
struct FilterTypeChoice
{
    float below;
    int first;
    int count;
};

// The lowpass slopes most of the time (2 "24 dB", 1 "12 dB", 0 "6 dB", 3 "36 dB"); the eight
// other models, "Bandpass" (4) to "TPT 12 dB" (11), share the last fifth.
constexpr FilterTypeChoice kFilterTypeDraw[] { { 0.3f, 2, 1 }, { 0.6f, 1, 1 }, { 0.7f, 0, 1 }, { 0.8f, 3, 1 }, { 1.0f, 4, 8 } };

struct Choice
{
    float below;
    int index;
};

// A pluck wants a steep lowpass: mostly "24 dB", then "36 dB", "12 dB", "6 dB".
constexpr Choice kPluckFilterTypes[] { { 0.75f, 2 }, { 0.85f, 3 }, { 0.95f, 1 }, { 1.0f, 0 } };
// Mostly the plain single filter; the second filter joins in little more than one patch in ten.
constexpr Choice kRoutingDraw[] { { 0.75f, Routing::filter1Only }, { 0.8f, Routing::filter2Only }, { 0.9f, Routing::off },
                                  { 0.95f, Routing::serial }, { 1.0f, Routing::parallel } };

// Semitones of an interval-form oscillator 3 (0: it stays in unison with oscillator 1). Over an
// oscillator 2 a fifth up it keeps to octaves, which cannot clash with that fifth.
struct IntervalChoice
{
    float below;
    int withFifthUp;
    int otherwise;
};

constexpr IntervalChoice kOscillator3Intervals[] { { 0.6f, 0, 0 },    { 0.75f, 0, 12 }, { 0.8f, 0, 24 },
                                                   { 0.85f, 12, 24 }, { 0.95f, 12, 7 }, { 1.0f, 24, 19 } };

struct EnvelopeShapes
{
    float below;
    bool ampPluck;
    bool filterPluck;
};

constexpr EnvelopeShapes kEnvelopeShapeDraw[] { { 0.5f, true, true }, { 0.625f, true, false },
                                                { 0.75f, false, true }, { 1.0f, false, false } };

struct EnvelopeSlots
{
    EP attack, decay, sustain, release;
};

constexpr EnvelopeSlots kAmpEnvelope { EP::ampAttack, EP::ampDecay, EP::ampSustain, EP::ampRelease };
constexpr EnvelopeSlots kFilter1Envelope { EP::f1Attack, EP::f1Decay, EP::f1Sustain, EP::f1Release };
constexpr EnvelopeSlots kFilter2Envelope { EP::f2Attack, EP::f2Decay, EP::f2Sustain, EP::f2Release };

struct PluckEnvelope
{
    Span attack, decay, sustain, release;
};

constexpr PluckEnvelope kAmpPluck { { 0.0f, 0.01f }, { 0.05f, 0.35f }, { 0.0f, 0.15f }, { 0.05f, 0.2f } };
constexpr PluckEnvelope kFilterPluck { { 0.0f, 0.005f }, { 0.05f, 0.15f }, { 0.0f, 0.2f }, { 0.05f, 0.15f } };

constexpr float kOctaveUp = 12.0f;
constexpr float kFifthUp = 7.0f;

class PatchBuilder
{
public:
    PatchBuilder (ParameterSnapshot& snapshotToWrite, DrawSource& drawsToUse) : snapshot (snapshotToWrite), draws (drawsToUse) {}

    OscPatchOutcome build()
    {
        if (draws.chance (0.25f))
            buildSimplePatch();
        else
            buildFullPatch();
        return outcome;
    }

private:
    void buildSimplePatch()
    {
        outcome.kind = OscPatchOutcome::Kind::simple;
        drawEnvelope (kAmpEnvelope);
        drawEnvelope (kFilter1Envelope);
        snapshot.setPlain (EP::f1Cutoff, 300.0f + 500.0f * draw());
        snapshot.setPlain (EP::f1Resonance, 0.7f * draw());
        if (draws.chance (0.5f))
            drawNormalised (EP::osc1Wave);
        if (draws.chance (0.5f))
        {
            snapshot.setNormalised (EP::osc2Mix, 0.0f);
            outcome.oscillator2 = OscPatchOutcome::Oscillator2::silenced;
        }
        if (draws.chance (0.5f))
        {
            snapshot.setNormalised (EP::osc3Mix, 0.0f);
            outcome.oscillator3 = OscPatchOutcome::Oscillator3::silenced;
        }
        if (draws.chance (0.3f))
        {
            outcome.noise = true;
            snapshot.setNormalised (EP::noiseMix, 0.2f + 0.3f * draw());
        }
    }

    void buildFullPatch()
    {
        outcome.kind = OscPatchOutcome::Kind::full;
        drawEnvelope (kAmpEnvelope);
        buildOscillator1();
        buildOscillator2();
        buildOscillator3();
        buildNoise();
        for (auto slot : { EP::drift, EP::phaseRandom, EP::unison })
            zeroOrDraw (slot);
        buildFilter1();
        buildRouting();
        if (routingPlaysFilter2 (outcome.routing))
            buildFilter2();
        drawEnvelope (kFilter1Envelope);
        applyEnvelopeShapes();
    }

    void buildOscillator1()
    {
        // A quarter of the patches keep the table's middle shape.
        position = draws.chance (0.25f) ? 0.5f : draw();
        snapshot.setNormalised (EP::osc1Wave, position);
        if (draws.chance (0.6f))
        {
            fat = draw();
            snapshot.setNormalised (EP::osc1Unison, fat);
        }
    }

    void buildOscillator2()
    {
        if (! draws.chance (0.7f))
        {
            snapshot.setNormalised (EP::osc2Mix, 0.0f);
            outcome.oscillator2 = OscPatchOutcome::Oscillator2::silenced;
        }
        else if (draws.chance (0.5f))
            buildDoubledOscillator2();
        else
            buildIndependentOscillator2();
    }

    // A second voice of oscillator 1: the same shape and width, spread by a few cents or an octave.
    // Its level stays at the reset's.
    void buildDoubledOscillator2()
    {
        outcome.oscillator2 = OscPatchOutcome::Oscillator2::doubled;
        snapshot.setNormalised (EP::osc2Wave, position);
        if (draws.chance (0.6f))
        {
            const float detuneCents = 2.0f + 8.0f * draw();
            snapshot.setPlain (EP::osc1Fine, detuneCents);
            snapshot.setPlain (EP::osc2Fine, -detuneCents);
        }
        if (draws.chance (0.2f))
            snapshot.setPlain (EP::osc2Coarse, kOctaveUp);
        snapshot.setNormalised (EP::osc2Unison, fat);
    }

    void buildIndependentOscillator2()
    {
        outcome.oscillator2 = OscPatchOutcome::Oscillator2::independent;
        drawNormalised (EP::osc2Wave);
        snapshot.setNormalised (EP::osc2Mix, 0.2f + 0.5f * draw());
        const float tuning = draw();
        if (tuning < 0.4f)
        {
            snapshot.setPlain (EP::osc2Coarse, kOctaveUp);
        }
        else if (tuning < 0.5f)
        {
            snapshot.setPlain (EP::osc2Coarse, kFifthUp);
            outcome.fifthUp = true;
        }
        if (draws.chance (0.4f))
            drawNormalised (EP::osc2Unison);
    }

    void buildOscillator3()
    {
        if (! draws.chance (0.5f))
        {
            snapshot.setNormalised (EP::osc3Mix, 0.0f);
            outcome.oscillator3 = OscPatchOutcome::Oscillator3::silenced;
            return;
        }

        snapshot.setNormalised (EP::osc3Mix, 0.2f + 0.5f * draw());
        if (draws.chance (0.6f))
            buildSubOscillator3();
        else
            buildIntervalOscillator3();
    }

    // A sub keeps its Fat at 0: a wide bass smears the low end.
    void buildSubOscillator3()
    {
        outcome.oscillator3 = OscPatchOutcome::Oscillator3::sub;
        snapshot.setPlain (EP::osc3Coarse, draws.chance (0.9f) ? -kOctaveUp : -2.0f * kOctaveUp);
        zeroOrDraw (EP::osc3Wave);
    }

    void buildIntervalOscillator3()
    {
        outcome.oscillator3 = OscPatchOutcome::Oscillator3::interval;
        snapshot.setPlain (EP::osc3Coarse, 0.0f);
        drawNormalised (EP::osc3Wave);
        const auto& interval = firstBelow (kOscillator3Intervals, draw());
        if (const int semitones = outcome.fifthUp ? interval.withFifthUp : interval.otherwise; semitones != 0)
            snapshot.setPlain (EP::osc3Coarse, (float) semitones);
        if (draws.chance (0.3f))
            drawNormalised (EP::osc3Unison);
    }

    void buildNoise()
    {
        if (! draws.chance (0.3f))
            return;

        outcome.noise = true;
        snapshot.setNormalised (EP::noiseMix, 0.2f + 0.5f * draw());
        if (draws.chance (0.3f))
            snapshot.setPlain (EP::noiseAttack, 0.2f * draw());
        if (draws.chance (0.5f))
            drawNormalised (EP::noiseType);

        // Mostly a short burst, a tenth of the time held for as long as the note.
        const float decay = draw();
        if (decay < 0.5f)
            snapshot.setPlain (EP::noiseDecay, 0.02f + 0.18f * draw());
        else if (decay < 0.6f)
            snapshot.setPlain (EP::noiseDecay, 2.0f);
        else
            drawNormalised (EP::noiseDecay);
        zeroOrDraw (EP::noiseHighpass);
    }

    void buildFilter1()
    {
        drawFilterType (EP::f1Type);
        drawNormalised (EP::f1Accent);
        if (draws.chance (0.4f))
            drawNormalised (EP::f1EnvMod);

        if (draws.chance (0.4f))
            drawFilter1Cutoff();
        snapshot.setPlain (EP::f1Resonance, drawFromBands (kResonanceBands));
        drawDriveAndFeedback (EP::drive, EP::f1Saturation, EP::f1Feedback);
    }

    void drawFilter1Cutoff()
    {
        if (draws.chance (0.5f))
        {
            snapshot.setPlain (EP::f1Cutoff, 300.0f + 1200.0f * draw());
            return;
        }
        // A strong envelope opens the filter from a low base, a weak one needs a brighter base.
        const float envelope = snapshot.has (EP::f1EnvMod) ? snapshot.normalised (EP::f1EnvMod) : 0.5f;
        const float weakness = 1.0f - envelope;
        const float lowHz = 200.0f + 600.0f * weakness;
        const float highHz = 800.0f + 1700.0f * weakness;
        snapshot.setPlain (EP::f1Cutoff, lowHz + (highHz - lowHz) * draw());
    }

    void buildRouting()
    {
        outcome.routing = firstBelow (kRoutingDraw, draw()).index;
        snapshot.setPlain (EP::filterRouting, (float) outcome.routing);
        if (outcome.routing == Routing::parallel)
            snapshot.setPlain (EP::filterMix, 0.2f + 0.6f * draw());
    }

    void buildFilter2()
    {
        drawFilterType (EP::f2Type);
        for (auto slot : { EP::f2Cutoff, EP::f2Resonance, EP::f2EnvMod })
            if (draws.chance (0.4f))
                drawNormalised (slot);
        drawDriveAndFeedback (EP::f2Drive, EP::f2Saturation, EP::f2Feedback);
        drawEnvelope (kFilter2Envelope);
    }

    // The plucks overwrite the envelopes drawn before, and a filter pluck its filter too.
    void applyEnvelopeShapes()
    {
        const auto& shapes = firstBelow (kEnvelopeShapeDraw, draw());
        outcome.ampPluck = shapes.ampPluck;
        outcome.filterPluck = shapes.filterPluck;
        if (shapes.ampPluck)
            writePluck (kAmpEnvelope, kAmpPluck);
        if (shapes.filterPluck)
        {
            snapshot.setPlain (EP::f1Type, (float) firstBelow (kPluckFilterTypes, draw()).index);
            snapshot.setPlain (EP::f1Cutoff, 200.0f + 300.0f * draw());
            snapshot.setPlain (EP::f1EnvMod, 0.7f + 0.3f * draw());
            writePluck (kFilter1Envelope, kFilterPluck);
        }
    }

    void drawEnvelope (const EnvelopeSlots& envelope)
    {
        drawNormalised (envelope.attack);
        drawNormalised (envelope.decay);
        drawNormalised (envelope.sustain);
        snapshot.setPlain (envelope.release, drawFromBands (kReleaseSecondsBands));
    }

    void writePluck (const EnvelopeSlots& envelope, const PluckEnvelope& pluck)
    {
        snapshot.setPlain (envelope.attack, drawAcross (pluck.attack));
        snapshot.setPlain (envelope.decay, drawAcross (pluck.decay));
        snapshot.setPlain (envelope.sustain, drawAcross (pluck.sustain));
        snapshot.setPlain (envelope.release, drawAcross (pluck.release));
    }

    void drawFilterType (EP slot)
    {
        const auto& choice = firstBelow (kFilterTypeDraw, draw());
        const int index = choice.count > 1 ? choice.first + draws.nextInt (choice.count) : choice.first;
        snapshot.setPlain (slot, (float) index);
    }

    void drawDriveAndFeedback (EP drive, EP saturation, EP feedback)
    {
        if (draws.chance (0.2f))
        {
            drawNormalised (drive);
            drawNormalised (saturation);
        }
        if (draws.chance (0.2f))
            drawNormalised (feedback);
    }

    template <std::size_t N>
    float drawFromBands (const Band (&bands)[N])
    {
        return drawAcross (firstBelow (bands, draw()).values);
    }

    void zeroOrDraw (EP slot) { snapshot.setNormalised (slot, draws.chance (0.5f) ? 0.0f : draw()); }

    void drawNormalised (EP slot) { snapshot.setNormalised (slot, draw()); }

    float drawAcross (Span span) { return span.start + span.width * draw(); }

    float draw() { return draws.nextFloat(); }

    ParameterSnapshot& snapshot;
    DrawSource& draws;
    OscPatchOutcome outcome;
    float position = 0.5f; // oscillator 1's, which a doubled oscillator 2 follows
    float fat = 0.0f;      // oscillator 1's Fat amount, likewise
};
} // namespace

OscPatchOutcome randomiseOscPatch (ParameterSnapshot& snapshot, DrawSource& draws)
{
    return PatchBuilder (snapshot, draws).build();
}
