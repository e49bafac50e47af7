/*
 * Builds the parameter snapshots that tests start from. defaultPatch captures one processor and
 * resets the copy to defaults; the silent, all-on and random patches are then edits of copies of
 * it. The shared sets are function-local statics, built on first use and handed out as const
 * references, so a test copies one before changing it. Each patch leaves here with its write
 * record cleared, so writes found later come from the code under test.
 */
#include "support/PatchSnapshots.h"

#include "processor/PluginProcessor.h"
#include "tabs/ModulationSources.h"

namespace test
{
namespace
{
constexpr int kNumRandomPatches = 200;
constexpr juce::int64 kRandomPatchSeed = 29;
constexpr int kNumModTypes = 3;
constexpr int kNumReverbModes = 7;
constexpr int kParallelRouting = 2;
constexpr int kRoutingOff = 4;

// Walks every slot that holds a parameter.
template <typename Visit>
void forEachParameter (const ParameterSnapshot& snapshot, Visit&& visit)
{
    for (int slot = 0; slot < EP::count; ++slot)
        if (snapshot.has (slot))
            visit (slot);
}
} // namespace

void hold (ParameterSnapshot& snapshot, int slot, float plainValue)
{
    // setPlain would otherwise leave the slot recorded as written. The clearing covers the whole
    // snapshot, so writes made to other slots beforehand are forgotten too.
    snapshot.setPlain (slot, plainValue);
    snapshot.clearWrites();
}

void hold (ParameterSnapshot& snapshot, std::initializer_list<std::pair<int, float>> plainValues)
{
    for (const auto& [slot, value] : plainValues)
        hold (snapshot, slot, value);
}

const ParameterSnapshot& defaultPatch()
{
    static const ParameterSnapshot patch = []
    {
        // Needed only for the capture: the snapshot outlives this processor.
        SynthAudioProcessor processor;
        auto snapshot = ParameterSnapshot::capture (processor.apvts);
        forEachParameter (snapshot, [&] (int slot) { snapshot.setNormalised (slot, snapshot.defaultNormalised (slot)); });
        snapshot.clearWrites();
        return snapshot;
    }();
    return patch;
}

// The defaults with every source mix, the routing and every effect switch set.
ParameterSnapshot patchWith (float sourceMix, int routing, bool effectsOn)
{
    auto snapshot = defaultPatch();
    for (const EP mix : { EP::osc1Mix, EP::osc2Mix, EP::osc3Mix, EP::noiseMix })
        hold (snapshot, mix, sourceMix);
    hold (snapshot, EP::filterRouting, (float) routing);
    for (const EP effect : { EP::modEnable, EP::delayEnable, EP::gritEnable, EP::reverbEnable })
        hold (snapshot, effect, effectsOn ? 1.0f : 0.0f);
    return snapshot;
}

const ParameterSnapshot& silentPatch()
{
    static const ParameterSnapshot patch = patchWith (0.0f, kRoutingOff, false);
    return patch;
}

ParameterSnapshot allOnPatch (int modType, int reverbMode)
{
    auto snapshot = patchWith (0.7f, kParallelRouting, true);
    hold (snapshot, EP::modType, (float) modType);
    hold (snapshot, EP::reverbMode, (float) reverbMode);
    return snapshot;
}

const std::vector<NamedPatch>& namedPatches()
{
    static const std::vector<NamedPatch> patches = []
    {
        std::vector<NamedPatch> list { { "defaults", defaultPatch() }, { "silent", silentPatch() } };
        // With the defaults and the silent patch this makes 2 + 3 + 7 = 12 entries. Mod type 0
        // with reverb mode 0 comes up in both loops, under two names.
        for (int type = 0; type < kNumModTypes; ++type)
            list.push_back ({ "all on, mod type " + std::to_string (type), allOnPatch (type, 0) });
        for (int mode = 0; mode < kNumReverbModes; ++mode)
            list.push_back ({ "all on, reverb mode " + std::to_string (mode), allOnPatch (0, mode) });
        return list;
    }();
    return patches;
}

const std::vector<ParameterSnapshot>& randomPatches()
{
    static const std::vector<ParameterSnapshot> patches = []
    {
        // One generator feeds all the patches in turn, so an added parameter or an extra draw
        // changes every value drawn after it.
        juce::Random random (kRandomPatchSeed);
        std::vector<ParameterSnapshot> list;
        for (int i = 0; i < kNumRandomPatches; ++i)
        {
            auto snapshot = defaultPatch();
            forEachParameter (snapshot, [&] (int slot)
            {
                // A fifth of the slots land on 0 and a tenth on 1: u = 0.1 gives 0, u = 0.25 gives
                // 1, and u = 0.6 draws a second number for the value. Reusing u there would leave
                // out everything below 0.3.
                const float u = random.nextFloat();
                snapshot.setNormalised (slot, u < 0.2f ? 0.0f : (u < 0.3f ? 1.0f : random.nextFloat()));
            });
            // Zero depths make inactive sources; a normalised 0 is a full negative depth.
            for (const SourceKind kind : { SourceKind::lfo, SourceKind::envelope })
                for (int number = 1; number <= kSourcesPerKind; ++number)
                    if (random.nextFloat() < 0.3f)
                        snapshot.setPlain (sourceSlots (kind, number).depth, 0.0f);
            // Done last, after the depths are set, so that none of the random values count as
            // writes.
            snapshot.clearWrites();
            list.push_back (std::move (snapshot));
        }
        return list;
    }();
    return patches;
}
} // namespace test
