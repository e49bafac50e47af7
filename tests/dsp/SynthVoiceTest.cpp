// The voice as a listener hears it through the processor: pitch, envelopes, restarts, glide,
// noise, runaway phases and parameter extremes; plus the voice alone where a sample-exact
// comparison is needed, and the render cost of sixteen of the heaviest voices.
#include "dsp/SynthSound.h"
#include "dsp/SynthVoice.h"
#include "support/Measure.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kRate = 48000.0;

// Positive when the measured tone is sharp. An octave is 1200 cents, so a tolerance of 0.1 cent at
// 440 Hz allows only about 0.025 Hz.
double centsBetween (double measured, double reference)
{
    return 1200.0 * std::log2 (measured / reference);
}

// GoogleTest builds a new fixture for each test, so settings and sounding voices do not carry over
// between tests. Within a test the processor lives on, and a loop that needs a known start has to
// restore it itself.
class VoiceSound : public testing::Test
{
protected:
    void SetUp() override
    {
        processor = test::makePreparedProcessor (kRate, 256);
        measure::usePlainPatch (*processor);
    }

    // Takes the parameter's own units, such as semitones for osc1Coarse, unlike
    // setValueNotifyingHost in the sweep of extremes, which takes 0 to 1.
    void set (const char* id, float value) { test::setParameter (*processor, id, value); }

    // Peak level in a window of a millisecond around a time, for a tone of 1 kHz or more.
    static float levelAt (const std::vector<float>& audio, double seconds)
    {
        // The window reaches 24 samples either side of the centre, so 0.25 s looks at samples
        // 11976 to 12023. A cycle of 1760 Hz lasts 27.3 samples, so a whole one fits inside, crest
        // included.
        const int centre = (int) std::lround (seconds * kRate);
        const int half = (int) (kRate * 0.0005);
        const int from = std::max (0, centre - half);
        const int to = std::min ((int) audio.size(), centre + half);
        return measure::peak (audio.data() + from, to - from);
    }

    std::unique_ptr<SynthAudioProcessor> processor;
};

//==============================================================================
struct PitchCase
{
    const char* name;
    std::vector<std::pair<const char*, float>> settings;
    int pitchWheel;
    double expectedHz;
};

TEST_F (VoiceSound, SteadyNoteIsInTuneWithinATenthOfACent)
{
    // Expected pitches follow 440 * 2^(semitones / 12): +7 and +50 cents make 7.5 semitones and
    // 678.57 Hz, a full bend of 2 semitones makes 493.88 Hz.
    const PitchCase cases[] = {
        { "A4 on Original", {}, 8192, 440.00 },
        { "coarse +7, fine +50", { { "osc1Coarse", 7.0f }, { "osc1Fine", 50.0f } }, 8192, 678.57 },
        { "octave -1", { { "globalOctave", -1.0f } }, 8192, 220.00 },
        { "full bend, range 2", {}, 16383, 493.88 },
        { "Classic table at position 0", { { "osc1Table", 1.0f } }, 8192, 440.00 },
        { "Wavefold table, coarse -12", { { "osc1Table", 12.0f }, { "osc1Coarse", -12.0f } }, 8192, 220.00 },
    };

    for (const auto& c : cases)
    {
        // Without this, settings of the case before, such as coarse +7, would still be in force.
        measure::usePlainPatch (*processor);
        for (const auto& [id, value] : c.settings)
            set (id, value);
        const auto audio = measure::renderNote (*processor, 69, (int) kRate, 1.0f, c.pitchWheel);
        const int skip = (int) (0.1 * kRate);
        const double hz = measure::frequencyByZeroCrossings (audio.data() + skip, (int) audio.size() - skip, kRate);
        EXPECT_NEAR (centsBetween (hz, c.expectedHz), 0.0, 0.1) << c.name << ": " << hz << " Hz";
    }
}

//==============================================================================
TEST_F (VoiceSound, AttackOfHalfASecondIsHalfWayAtAQuarterSecond)
{
    set ("osc1Coarse", 24.0f); // 1760 Hz: many cycles in each millisecond window
    set ("ampAttack", 0.5f);
    const auto audio = measure::renderNote (*processor, 69, (int) (0.8 * kRate));
    const float full = levelAt (audio, 0.7);
    ASSERT_NEAR (full, 0.25f, 0.005f) << "sine at voice volume 0.25";
    EXPECT_NEAR (levelAt (audio, 0.25) / full, 0.5f, 0.01f);
    EXPECT_NEAR (levelAt (audio, 0.499) / full, 1.0f, 0.01f);
    EXPECT_LT (levelAt (audio, 0.1) / full, 0.21f);
}

// Shows that the release time does not depend on the level it starts from. A note let go at 0.15 s
// is still in its attack, at 0.3 of full level; one let go at 0.7 s has reached full level. Both
// must take the same second to fade.
TEST_F (VoiceSound, ReleaseOfOneSecondReachesSilenceOneSecondAfterNoteOffFromAnyLevel)
{
    set ("osc1Coarse", 24.0f);
    set ("ampAttack", 0.5f);
    set ("ampRelease", 1.0f);

    for (const double offAt : { 0.15, 0.7 })
    {
        processor->panic();
        juce::MidiBuffer on;
        on.addEvent (juce::MidiMessage::noteOn (1, 69, 1.0f), 0);
        std::vector<float> audio;
        const int offSample = (int) (offAt * kRate);
        for (int pos = 0; pos < offSample + (int) (1.2 * kRate); pos += 256)
        {
            juce::MidiBuffer midi;
            if (pos == 0)
                midi = on;
            // Event times count from the start of their block: a note-off at sample 7200 goes into
            // the block at 7168, at offset 32.
            if (offSample >= pos && offSample < pos + 256)
                midi.addEvent (juce::MidiMessage::noteOff (1, 69), offSample - pos);
            auto block = test::renderBlock (*processor, 256, midi);
            audio.insert (audio.end(), block.getReadPointer (0), block.getReadPointer (0) + 256);
        }

        const float atOff = levelAt (audio, offAt - 0.001);
        EXPECT_NEAR (levelAt (audio, offAt + 0.5) / atOff, 0.5f, 0.02f) << "note off at " << offAt << " s";
        EXPECT_GT (levelAt (audio, offAt + 0.99), 0.0f);
        // Two samples of slack for rounding at the end of the release.
        const int silentFrom = offSample + (int) kRate + 2;
        EXPECT_LT (measure::peak (audio.data() + silentFrom, (int) audio.size() - silentFrom), 1.0e-4f)
            << "note off at " << offAt << " s";
    }
}

TEST_F (VoiceSound, StolenVoiceRestartsWithoutAClick)
{
    processor->voiceLimit = 1;
    // The second note arrives when the first sine is near its crest, the worst moment to cut it.
    const int restartAt = 4827;
    std::vector<float> audio;
    for (int pos = 0; pos < 8192; pos += 256)
    {
        juce::MidiBuffer midi;
        if (pos == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 69, 1.0f), 0);
        if (restartAt >= pos && restartAt < pos + 256)
            midi.addEvent (juce::MidiMessage::noteOn (1, 64, 1.0f), restartAt - pos);
        auto block = test::renderBlock (*processor, 256, midi);
        audio.insert (audio.end(), block.getReadPointer (0), block.getReadPointer (0) + 256);
    }
    // Sample 4826 is 44.24 cycles into 440 Hz, just before the quarter turn, so a sine of 0.25
    // reads about 0.249. A restart near a zero crossing would make the click test too easy.
    ASSERT_GT (std::abs (audio[(size_t) restartAt - 1]), 0.24f) << "the old note is at its crest";

    const auto largestStep = [&audio] (int from, int to) {
        float step = 0.0f;
        for (int i = from + 1; i < to; ++i)
            step = std::max (step, std::abs (audio[(size_t) i] - audio[(size_t) i - 1]));
        return step;
    };
    // The two stretches hold the old and the new note undisturbed. The 440 Hz sine moves at most
    // 0.25 * 2 * pi * 440 / 48000 = 0.0144 per sample, so the limit is about 0.036; a hard cut
    // from the crest to zero would jump by 0.25.
    const float steady = std::max (largestStep (2000, 4000), largestStep (6000, 8000));
    EXPECT_LT (largestStep (restartAt - 4, restartAt + 128), 2.5f * steady);
}

TEST_F (VoiceSound, MonoSlideGlidesToTheNewNoteAndEndsExactlyOnIt)
{
    set ("mono", 1.0f);
    set ("slide", 200.0f);
    std::vector<float> audio;
    const int secondAt = (int) (0.3 * kRate);
    for (int pos = 0; pos < (int) (1.0 * kRate); pos += 256)
    {
        juce::MidiBuffer midi;
        if (pos == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 57, 1.0f), 0);
        if (secondAt >= pos && secondAt < pos + 256)
            midi.addEvent (juce::MidiMessage::noteOn (1, 69, 1.0f), secondAt - pos);
        auto block = test::renderBlock (*processor, 256, midi);
        audio.insert (audio.end(), block.getReadPointer (0), block.getReadPointer (0) + 256);
    }

    // Averages the pitch over a window centred on the time. The slide covers 12 semitones in 200
    // ms, which is 60 cents in 10 ms, so the reading in mid-glide needs a short window and a
    // looser tolerance than the steady notes.
    const auto pitchAround = [&audio] (double seconds, double span) {
        const int from = (int) ((seconds - span / 2) * kRate);
        return measure::frequencyByZeroCrossings (audio.data() + from, (int) (span * kRate), kRate);
    };
    EXPECT_NEAR (centsBetween (pitchAround (0.2, 0.15), 220.0), 0.0, 0.1);
    // The note number moves linearly: half way through, the pitch is half an octave up.
    EXPECT_NEAR (centsBetween (pitchAround (0.4, 0.01), 220.0 * std::sqrt (2.0)), 0.0, 15.0);
    // From 0.65 s to 0.85 s, well after the glide has ended at 0.5 s.
    EXPECT_NEAR (centsBetween (pitchAround (0.75, 0.2), 440.0), 0.0, 0.1);
}

//==============================================================================
TEST_F (VoiceSound, NoiseHoldsWithLongestDecayAndFadesWithAShortOne)
{
    set ("osc1Mix", 0.0f);
    set ("noiseMix", 1.0f);
    // The longest setting is expected to hold the noise, not fade it: the level at 1.4 s must
    // match the one at 0.1 s.
    set ("noiseDecay", 2.0f);
    auto held = measure::renderNote (*processor, 60, (int) (1.5 * kRate));
    const double early = measure::rms (held.data() + 4800, 4800);
    const double late = measure::rms (held.data() + (int) (1.4 * kRate), 4800);
    EXPECT_GT (early, 0.05);
    EXPECT_NEAR (late / early, 1.0, 0.15);

    set ("noiseDecay", 0.2f);
    auto fading = measure::renderNote (*processor, 60, (int) (0.5 * kRate));
    EXPECT_LT (measure::peak (fading.data() + (int) (0.25 * kRate), 4800), 1.0e-4f);
}

TEST_F (VoiceSound, NoiseColourDarkensFromWhiteThroughPinkToBrown)
{
    set ("osc1Mix", 0.0f);
    set ("noiseMix", 1.0f);
    set ("noiseDecay", 2.0f);

    // Power density of 200-800 Hz over that of 5-10 kHz in dB, averaged over four stretches.
    const auto tiltDb = [this] (float type) {
        set ("noiseType", type);
        constexpr int size = 8192;
        const auto audio = measure::renderNote (*processor, 60, 4096 + 4 * size);
        double low = 0.0, high = 0.0;
        for (int part = 0; part < 4; ++part)
        {
            const auto s = measure::spectrum (audio.data() + 4096 + part * size, size, kRate);
            // Bin 0 is the constant offset and belongs to neither band. Bins lie 48000 / 8192 =
            // 5.86 Hz apart, about 102 of them in the low band.
            for (size_t b = 1; b < s.magnitude.size(); ++b)
            {
                const double hz = (double) b * s.binHz;
                // Dividing by the width of the band, 600 or 5000 Hz, turns summed power into
                // density. White noise then gives 0 dB although the high band holds over eight
                // times the power of the low one.
                const double power = s.magnitude[b] * s.magnitude[b];
                if (hz >= 200.0 && hz < 800.0)
                    low += power / 600.0;
                else if (hz >= 5000.0 && hz < 10000.0)
                    high += power / 5000.0;
            }
        }
        return 10.0 * std::log10 (low / high);
    };

    const double white = tiltDb (0.0f), pink = tiltDb (0.5f), brown = tiltDb (1.0f);
    EXPECT_NEAR (white, 0.0, 1.5) << "flat";
    // Pink falls 3 dB an octave or more; brown rolls off steeply above its low-mid hump.
    EXPECT_GT (pink, white + 8.0);
    // Compared with white and not with pink, so no order between pink and brown is asserted.
    EXPECT_GT (brown, white + 7.0);
}

//==============================================================================
TEST_F (VoiceSound, PhasesStayWrappedFarAboveNyquist)
{
    // Increments of several turns per sample: each phase must wrap fully, or the naive saw of
    // Original turns into a growing ramp.
    set ("osc1Wave", 0.5f); // saw
    // Note 127 is 12544 Hz. Two octaves, 24 semitones, 100 cents and a bend of 24 semitones raise
    // it about 68 times, to some 850 kHz or 17.7 turns per sample, so taking off a single turn
    // would not wrap the phase.
    set ("globalOctave", 2.0f);
    set ("osc1Coarse", 24.0f);
    set ("osc1Fine", 100.0f);
    set ("pitchBendRange", 24.0f);
    set ("osc1Unison", 1.0f);
    set ("unison", 1.0f);
    set ("drift", 1.0f);
    set ("volume", 0.04f);
    const auto audio = measure::renderNote (*processor, 127, (int) kRate, 1.0f, 16383);

    // Nine Fat reads and two unison copies of a saw within +-1, at voice volume 0.04.
    const float bound = 0.04f * 3.0f * (float) std::sqrt (3.0) * 1.001f;
    EXPECT_LE (measure::peak (audio.data(), (int) audio.size()), bound);
    // A saw that covers its range evenly averages to nearly zero. A phase kept to one part of the
    // turn could stay within the bound above and still show here as an offset.
    double mean = 0.0;
    for (float x : audio)
        mean += x;
    mean /= (double) audio.size();
    EXPECT_LT (std::abs (mean), 0.01 * bound);
}

// The first three arguments are the octave, coarse and fine settings, the last three the
// modulation added to each. The result is a factor on the unmodulated pitch, so without modulation
// it is exactly 1.
TEST (VoicePitchModulation, SumsStayWithinTheirSettingsRanges)
{
    EXPECT_DOUBLE_EQ (SynthVoice::pitchModulationRatio (0, 0, 0.0f, 0.0f, 0.0f, 0.0f), 1.0);
    EXPECT_NEAR (SynthVoice::pitchModulationRatio (0, 0, 0.0f, 0.0f, 12.0f, 0.0f), 2.0, 1.0e-12);
    EXPECT_NEAR (SynthVoice::pitchModulationRatio (0, 0, 0.0f, 0.6f, 0.0f, 0.0f), 2.0, 1.0e-12) << "octaves round";
    // Huge sums stop at the top of each range: octave +2, coarse +24, fine +100.
    EXPECT_NEAR (SynthVoice::pitchModulationRatio (1, 12, 50.0f, 40.0f, 500.0f, 900.0f),
                 std::exp2 (1.0 + 1.0 + 50.0 / 1200.0), 1.0e-9);
    // These settings already sit at the bottom of their ranges, so sums pulling further down
    // change nothing. In the case above, octave 1 gains 1, coarse 12 gains 12 and fine 50 gains
    // 50: 2450 cents, a factor of about 4.12.
    EXPECT_NEAR (SynthVoice::pitchModulationRatio (-2, -24, -100.0f, -40.0f, -500.0f, -900.0f), 1.0, 1.0e-12);
    // -24 plus 60 would be 36 but stops at 24, a rise of 48 semitones: four octaves, or 16 times.
    EXPECT_NEAR (SynthVoice::pitchModulationRatio (0, -24, 0.0f, 0.0f, 60.0f, 0.0f), 16.0, 1.0e-12) << "-24 up to +24";
}

// A fine sum alone takes a shorter way; an octave sum that rounds to nothing takes the full one,
// and both must land on the same bits.
TEST (VoicePitchModulation, FineSumAloneGivesTheSameRatioAsTheFullSum)
{
    struct Case
    {
        int octave, coarse;
        float fine, fineSum;
    };
    // The sum of -250 takes a fine of 33.3 below its limit of -100, so both ways must also agree
    // on where the range stops.
    const Case cases[] = { { 0, 0, 0.0f, 0.37f }, { 2, 24, 100.0f, -0.013f }, { -2, -24, -100.0f, 57.3f },
                           { 1, -7, 33.3f, -250.0f }, { 0, 12, -12.5f, 1.0e-4f }, { -1, 5, 99.0f, 8.0f } };
    // Only the octave sum differs between the two calls, and 0.4 rounds to 0. Any difference would
    // be a step in pitch when octave modulation sets in.
    for (const auto& c : cases)
        EXPECT_EQ (SynthVoice::pitchModulationRatio (c.octave, c.coarse, c.fine, 0.0f, 0.0f, c.fineSum),
                   SynthVoice::pitchModulationRatio (c.octave, c.coarse, c.fine, 0.4f, 0.0f, c.fineSum))
            << c.octave << " " << c.coarse << " " << c.fine << " " << c.fineSum;
}

TEST_F (VoiceSound, VoicesDrawTheirOwnRandomNumbers)
{
    set ("phaseRandom", 1.0f);
    set ("osc1Unison", 1.0f); // Fat above 0.8 jitters every sample
    set ("noiseMix", 0.5f);
    // Drawing a number from JUCE's shared generator moves its seed, so an unchanged seed after two
    // notes shows that the voices left it alone.
    const auto systemSeed = juce::Random::getSystemRandom().getSeed();
    const auto first = measure::renderNote (*processor, 60, 4096);
    const auto second = measure::renderNote (*processor, 60, 4096);
    EXPECT_EQ (juce::Random::getSystemRandom().getSeed(), systemSeed);
    EXPECT_NE (first[1000], second[1000]) << "each note still starts at a fresh random phase";
}

TEST_F (VoiceSound, ParameterExtremesNeverProduceNaNInfinityOrDenormals)
{
    // Each oscillator's mix comes last in its group, because a parameter returns to its default
    // after its own sweep. Were osc2Mix swept first, the 1.0 set below would be lost for the rest
    // of that oscillator's settings.
    const char* sweeps[] = {
        "osc1Table", "osc1Wave", "osc1Coarse", "osc1Fine", "osc1Unison", "osc1Mix",
        "osc2Table", "osc2Wave", "osc2Coarse", "osc2Fine", "osc2Unison", "osc2Mix",
        "osc3Table", "osc3Wave", "osc3Coarse", "osc3Fine", "osc3Unison", "osc3Mix",
        "noiseType", "noiseHighpass", "noiseAttack", "noiseDecay", "noiseMix",
        "drift", "phaseRandom", "unison", "volume", "globalOctave", "pitchBendRange",
        "ampAttack", "ampDecay", "ampSustain", "ampRelease",
    };
    set ("osc2Mix", 1.0f);
    set ("osc3Mix", 1.0f);
    set ("volume", 0.05f);

    juce::MidiBuffer notes;
    for (int note : { 0, 60, 127 })
        notes.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), 0);
    test::renderBlock (*processor, 256, notes);

    // Counts blocks across all parameters to move the wheel through 0, 8191 and 16382. With five
    // values to three wheel positions, the pairing shifts from one parameter to the next.
    int block = 0;
    for (const char* id : sweeps)
    {
        auto* parameter = processor->apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        for (float normalised : { 0.0f, 1.0f, 0.37f, 1.0f, 0.0f })
        {
            parameter->setValueNotifyingHost (normalised);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::pitchWheel (1, (block++ % 3) * 8191), 0);
            const auto out = test::renderBlock (*processor, 256, midi);
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_TRUE (measure::isFiniteAndNormal (out.getReadPointer (ch), 256)) << id << " at " << normalised;
            // The output alone would not reveal a NaN that a later stage had caught and replaced,
            // so the flag is checked as well.
            ASSERT_FALSE (processor->effectsResetRequest.load()) << id << " at " << normalised << " reached a stage as NaN";
        }
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
    }
}

//==============================================================================
// One voice alone in a synthesiser, where outputs can be compared sample by sample.
struct VoiceRig
{
    // Leaves one plain saw: the other two oscillators are mixed at 0, and the envelope has no
    // attack and full sustain. Two rigs given the same notes can then be compared without an
    // envelope's shape in the way.
    VoiceRig()
    {
        // The synthesiser takes ownership of the voice and deletes it; the member only gives
        // access to it while the rig lives.
        voice = new SynthVoice();
        synth.addVoice (voice);
        synth.addSound (new SynthSound());
        synth.setCurrentPlaybackSampleRate (kRate);
        voice->setOscillator1 (0.5f, 0, 0.0f, 0.0f, 1.0f); // Original saw
        voice->setOscillator2 (0.5f, 0, 0.0f, 0.0f, 0.0f);
        voice->setOscillator3 (0.5f, 0, 0.0f, 0.0f, 0.0f);
        voice->setAmpADSR (0.0f, 0.001f, 1.0f, 0.1f);
        voice->setFilterRouting (4);
        voice->setVolume (1.0f);
    }

    // Successive calls continue the same notes, since the voice keeps its state, so tests can
    // change a setting between two blocks.
    std::vector<float> render (int numSamples, juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> buffer (1, numSamples);
        // JUCE voices add to the buffer, and a new AudioBuffer starts with undefined contents.
        buffer.clear();
        synth.renderNextBlock (buffer, midi, 0, numSamples);
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + numSamples };
    }

    juce::Synthesiser synth;
    SynthVoice* voice;
};

// The fresh rig plays the second note from silence. From sample 64 on the restarted voice has to
// agree with it, which shows that the crossfade leaves nothing behind and that the new note starts
// at the same phase as in an unused voice.
TEST (VoiceAlone, RestartCrossfadesFromTheLastSampleOverSixtyFourSamples)
{
    VoiceRig restarted, fresh;
    juce::MidiBuffer first, second;
    first.addEvent (juce::MidiMessage::noteOn (1, 50, 1.0f), 0);
    second.addEvent (juce::MidiMessage::noteOn (1, 62, 1.0f), 0);

    const auto before = restarted.render (1000, first);
    // With one voice, a second key steals the voice while it still sounds.
    const auto after = restarted.render (400, second);
    const auto reference = fresh.render (400, second);

    EXPECT_FLOAT_EQ (after[0], before.back()) << "the first sample continues from the last one";
    EXPECT_NE (after[40], reference[40]) << "still crossfading";
    for (int i = SynthVoice::kDeclickSamples; i < 400; ++i)
        ASSERT_NEAR (after[(size_t) i], reference[(size_t) i], 1.0e-6f) << "sample " << i;
}

TEST (VoiceAlone, BankTablesFallSilentNearNyquistWhileOriginalStillSounds)
{
    // Octave up, note 126: 23.7 kHz, above 0.49 of 48 kHz.
    for (int table : { 0, 1, 8, 9, 12 })
    {
        VoiceRig rig;
        rig.voice->setGlobalOctave (1);
        rig.voice->oscillators[0].tableIndex = table;
        juce::MidiBuffer on;
        on.addEvent (juce::MidiMessage::noteOn (1, 126, 1.0f), 0);
        const auto audio = rig.render (2048, on);
        if (table == 0)
            EXPECT_GT (measure::peak (audio.data(), 2048), 0.5f);
        else
            EXPECT_EQ (measure::peak (audio.data(), 2048), 0.0f) << "table " << table;
    }
}

// Copies without detune are left to the main phase and not stepped; when their Fat or unison
// amount comes in mid-note they catch up with it, and the stack must sound at the level it has
// when it plays from the start of the note.
TEST (VoiceAlone, CopiesBroughtInMidNoteSoundAsTheyDoFromTheStart)
{
    struct Case
    {
        const char* name;
        void (*bringIn) (SynthVoice&);
    };
    const Case cases[] = {
        { "Fat", [] (SynthVoice& v) { v.setOscillator1 (0.5f, 0, 0.0f, 0.5f, 1.0f); } },
        { "unison", [] (SynthVoice& v) { v.setUnison (0.6f); } },
    };
    for (const auto& c : cases)
    {
        VoiceRig later, fromStart;
        c.bringIn (*fromStart.voice);
        juce::MidiBuffer on;
        on.addEvent (juce::MidiMessage::noteOn (1, 81, 1.0f), 0);
        later.render (4800, on);
        fromStart.render (4800, on);

        c.bringIn (*later.voice);
        // A whole second, so that the slow beating between detuned copies averages out of the
        // level.
        const auto heard = later.render (48000);
        const auto expected = fromStart.render (48000);
        // Compares levels, since the copies need not have the same phases in both rigs. Copies
        // still locked to the main phase would be too loud: three in step are 4.8 dB above three
        // independent ones, far outside the 1 dB allowed.
        const double db = 20.0 * std::log10 (measure::rms (heard.data(), 48000) / measure::rms (expected.data(), 48000));
        EXPECT_NEAR (db, 0.0, 1.0) << c.name;
    }
}

// The oscillator settings of a sample are kept while nothing moves them: a setting pushed between
// blocks, and modulation that stops, must still be heard from the next sample on. The mix moves
// no phase, so the changed voice must then play exactly what a voice set that way all along plays.
TEST (VoiceAlone, OscillatorSettingsAndModulationThatStopTakeHoldAtOnce)
{
    struct Case
    {
        const char* name;
        void (*beforeFirstBlock) (SynthVoice&);
        void (*beforeSecondBlock) (SynthVoice&);
    };
    // In the LFO cases the sixth argument picks the target: 5 is the mix of oscillator 1, 60 lies
    // outside the voice, and 6 is on oscillator 2, which the rig mixes at 0. The third case keeps
    // its amount of 0.8, so only the change of target can end the modulation.
    const Case cases[] = {
        { "mix set between blocks",
          [] (SynthVoice& v) { v.setOscillator1 (0.5f, 0, 0.0f, 0.0f, 0.4f); },
          [] (SynthVoice& v) { v.setOscillator1 (0.5f, 0, 0.0f, 0.0f, 1.0f); } },
        { "LFO on the mix switched off",
          [] (SynthVoice& v) { v.setGenericLFO (0, 6, 0, 0, -1.0f, 5, 1, false, 7.0f); },
          [] (SynthVoice& v) { v.setGenericLFO (0, 6, 0, 0, 0.0f, 5, 1, false, 7.0f); } },
        { "LFO on the mix retargeted outside the voice",
          [] (SynthVoice& v) { v.setGenericLFO (1, 6, 2, 0, 0.8f, 5, 1, false, 3.0f); },
          [] (SynthVoice& v) { v.setGenericLFO (1, 6, 2, 0, 0.8f, 60, 1, false, 3.0f); } },
        { "LFO moved from the mix to the unheard oscillator 2",
          [] (SynthVoice& v) { v.setGenericLFO (0, 6, 0, 0, 1.0f, 5, 1, false, 5.0f); },
          [] (SynthVoice& v) { v.setGenericLFO (0, 6, 0, 0, 1.0f, 6, 1, false, 5.0f); } },
    };

    for (const auto& c : cases)
    {
        // The reference keeps the rig's own settings from beginning to end: a mix of 1.0 and no
        // LFO set.
        VoiceRig changed, reference;
        c.beforeFirstBlock (*changed.voice);
        juce::MidiBuffer on;
        on.addEvent (juce::MidiMessage::noteOn (1, 57, 1.0f), 0);
        const auto first = changed.render (700, on);
        reference.render (700, on);

        c.beforeSecondBlock (*changed.voice);
        const auto after = changed.render (700);
        const auto expected = reference.render (700);
        ASSERT_GT (measure::peak (expected.data(), 700), 0.1f) << c.name;
        // Guards against a first setting without effect, which would let the comparison below pass
        // without testing anything.
        EXPECT_NE (measure::peak (first.data(), 700), measure::peak (expected.data(), 700)) << c.name;
        for (int i = 0; i < 700; ++i)
            ASSERT_EQ (after[(size_t) i], expected[(size_t) i]) << c.name << ", sample " << i;
    }
}

//==============================================================================
} // namespace
