#include "processor/BasslineGenerator.h"

#include <cmath>

namespace
{
constexpr int kOutputChannel = BasslineGenerator::kMidiChannel;
constexpr int kLowestRoot = 36;
constexpr int kNaturalMinor[7] = { 0, 2, 3, 5, 7, 8, 10 };
// Degrees a step may leave the root for: third, fifth, seventh and the octave twice as likely.
constexpr int kDegreePicks[6] = { 0, 2, 4, 6, 7, 7 };

constexpr double kMinTempo = 20.0;
constexpr double kMaxTempo = 300.0;

constexpr float kDownbeatVelocity = 0.92f;
constexpr float kDownbeatGate = 0.7f;

int truncatedPosition (double samples) { return juce::jmax (0, (int) samples); }
} // namespace

int BasslineGenerator::noteOfStep (const BassStep& step) const noexcept
{
    const int u = barDegree + step.degree;
    int note = kLowestRoot + kNaturalMinor[u % 7] + 12 * (u / 7) + octave + keyOffset;
    // The upper chords sit below the root so the line stays in one register.
    if (barDegree >= 4)
        note -= 12;
    return juce::jlimit (0, 127, note);
}

void BasslineGenerator::resetAll()
{
    keyOffset = 0;
    octave = 12;
    planned = false;
    wasEnabled = false;
    stepIndex = 0;
    barCounter = 0;
    barDegree = 0;
    currentNote = -1;
    samplesUntilStep = 0.0;
    samplesUntilNoteOff = -1.0;
}

void BasslineGenerator::resetRunningNote()
{
    currentNote = -1;
    samplesUntilNoteOff = -1.0;
}

//==============================================================================
double BasslineGenerator::renderBass (juce::MidiBuffer& midi, int numSamples, double sampleRate, double bpm, bool enabled)
{
    if (! enabled)
    {
        if (wasEnabled)
        {
            if (currentNote >= 0)
                midi.addEvent (juce::MidiMessage::noteOff (kOutputChannel, currentNote), 0);
            resetAll();
        }
        wasEnabled = false;
        return 0.0;
    }

    // One 16th note.
    const double step = juce::jmax (sampleRate * 15.0 / juce::jlimit (kMinTempo, kMaxTempo, bpm), 1.0);
    const auto n = (double) juce::jmax (0, numSamples);
    double d = samplesUntilStep;
    double& e = samplesUntilNoteOff;

    for (;;)
    {
        if (e >= 0.0)
        {
            if (juce::jmin (d, e) >= n)
            {
                d -= n;
                e = juce::jmax (e - n, 0.0);
                break;
            }
            if (e <= d)
            {
                if (currentNote >= 0)
                    midi.addEvent (juce::MidiMessage::noteOff (kOutputChannel, currentNote), truncatedPosition (e));
                currentNote = -1;
                e = -1.0;
                if (d >= n)
                {
                    d -= n;
                    break;
                }
            }
        }
        else if (d >= n)
        {
            d -= n;
            break;
        }

        // A step at d.
        if (stepIndex == 0)
            planBassBar();

        const auto& current = steps[(size_t) stepIndex];
        int span = current.active ? juce::jmax (1, current.length) : 1;
        while (stepIndex + span > kStepsPerBar)
            span /= 2;
        if (span > 1)
        {
            // A slide into a later step of the span cuts the note short so the slide can happen.
            for (int i = 1; i < span; ++i)
            {
                const auto& later = steps[(size_t) (stepIndex + i)];
                if (later.active && later.tie)
                {
                    while (span > i)
                        span /= 2;
                    break;
                }
            }
        }
        const double duration = span * step;

        if (current.active)
        {
            const int note = noteOfStep (current);
            const int position = truncatedPosition (d);
            if (note != currentNote)
            {
                // The new note starts before the old one ends, so a mono voice slides between them.
                midi.addEvent (juce::MidiMessage::noteOn (kOutputChannel, note, current.velocity), position);
                if (currentNote >= 0)
                    midi.addEvent (juce::MidiMessage::noteOff (kOutputChannel, currentNote), position);
                currentNote = note;
            }

            const int next = stepIndex + span;
            const bool slidInto = next < kStepsPerBar && steps[(size_t) next].active && steps[(size_t) next].tie;
            e = slidInto ? -1.0 : d + current.gate * duration;
        }

        stepIndex = (stepIndex + span) % kStepsPerBar;
        d += duration;
    }

    samplesUntilStep = d;
    wasEnabled = true;
    return step;
}

//==============================================================================
BasslineGenerator::BassStep BasslineGenerator::generateStep (int index)
{
    const int beatPosition = index % 4;
    BassStep s;

    // The root, with the octave above on the second 8th of every beat; busier phrases wander more.
    s.degree = beatPosition == 2 ? 7 : 0;
    if (random.nextFloat() < density * 0.55f)
        s.degree = kDegreePicks[random.nextInt (6)];

    // Even steps almost always play; odd ones, between the 8ths, follow the phrase's density.
    s.active = random.nextFloat() < ((index % 2 != 0) ? density * 0.72f + 0.12f : 0.94f);

    // Beats are accented; off-beats sometimes, otherwise they play softer with a little spread.
    if (beatPosition == 0 || random.nextFloat() < density * 0.35f)
        s.velocity = kDownbeatVelocity;
    else
        s.velocity = 0.58f + 0.18f * random.nextFloat();

    // Mostly long notes, now and then a short stab.
    const float r = random.nextFloat();
    s.gate = 0.35f + 0.55f * (1.0f - r * r);

    if (beatPosition != 0 && s.active)
        s.tie = random.nextFloat() < tieProbability;

    const float lengthRoll = random.nextFloat();
    s.length = lengthRoll < 0.05f ? 4 : (lengthRoll < 0.25f ? 2 : 1);
    return s;
}

void BasslineGenerator::moveAwayFromPrevious (BassStep& step) const noexcept
{
    step.degree += step.degree < 7 ? 2 : -3;
}

void BasslineGenerator::planBassBar()
{
    // The bar's chord: the root to open a phrase, then any other degree, ending away from the root.
    if (barCounter == 0)
    {
        barDegree = 0;
    }
    else
    {
        static constexpr int kInnerDegrees[] = { 0, 3, 4, 5, 6 };
        static constexpr int kLastDegrees[] = { 3, 4, 5, 6 };
        const int* choices = barCounter == 3 ? kLastDegrees : kInnerDegrees;
        const int choiceCount = barCounter == 3 ? 4 : 5;

        int candidates[5] {};
        int count = 0;
        for (int i = 0; i < choiceCount; ++i)
            if (choices[i] != barDegree)
                candidates[count++] = choices[i];
        barDegree = candidates[random.nextInt (count)];
    }

    if (barCounter == 0)
    {
        if (planned)
        {
            keyOffset += random.nextBool() ? 7 : -7;
            if (keyOffset >= 6)
                keyOffset -= 12;
            else if (keyOffset <= -7)
                keyOffset += 12;
            octave = random.nextFloat() < 0.25f ? 24 : 12;
        }
        else
        {
            octave = 12;
        }
        planned = true;

        density = random.nextFloat();
        const float x = random.nextFloat();
        walking = x < 0.15f;
        if (walking)
        {
            tieProbability = 0.6f;
            density = density * 0.4f + 0.6f;
        }
        else
        {
            tieProbability = x < 0.65f ? 0.3f : 0.0f;
        }

        for (int a = 0; a < kStepsPerBar; ++a)
            steps[(size_t) a] = generateStep (a);

        if (tieProbability > 0.0f)
        {
            bool anySlide = false;
            for (int k = 1; k < kStepsPerBar; ++k)
                anySlide = anySlide || (steps[(size_t) k].tie && steps[(size_t) (k - 1)].active);

            if (! anySlide)
            {
                const int j = 3 + 2 * random.nextInt (7);
                auto& before = steps[(size_t) (j - 1)];
                auto& slid = steps[(size_t) j];
                before.active = true;
                slid.active = true;
                slid.tie = true;
                if (before.degree == slid.degree)
                    moveAwayFromPrevious (slid);
            }
        }
    }
    else
    {
        // Later bars vary the previous one: two fresh steps and one note flipped an octave.
        for (int i = 0; i < 2; ++i)
        {
            const int a = 1 + random.nextInt (15);
            steps[(size_t) a] = generateStep (a);
        }
        auto& flipped = steps[(size_t) (2 + 2 * random.nextInt (7))];
        flipped.degree += flipped.degree >= 7 ? -7 : 7;
        flipped.active = true;
    }

    steps[0] = { 0, kDownbeatVelocity, kDownbeatGate, true, false, 1 };

    if (walking)
        for (int k = 1; k < kStepsPerBar; ++k)
        {
            auto& s = steps[(size_t) k];
            const auto& previous = steps[(size_t) (k - 1)];
            if (s.tie && previous.active && previous.degree == s.degree)
                moveAwayFromPrevious (s);
        }

    barCounter = (barCounter + 1) % kBarsPerPhrase;
}
