#pragma once

#include "processor/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

// A copy of every parameter's range, default and value, taken from the tree, on which the
// randomise and mutate rules work without a processor: they read what earlier steps wrote and
// record every write in order, and the page then hands the writes to the tree in one go. A write
// stores exactly what the parameter itself would hold (clamped, snapped to its step), so a rule
// that reads back its own write sees what the host will see.
class ParameterSnapshot
{
public:
    struct Write
    {
        int slot;         // EP value
        float normalised; // the value the parameter will hold
    };

    static ParameterSnapshot capture (juce::AudioProcessorValueTreeState& tree);

    // Slots without a parameter (the step modulator's, EP::count) read as absent; writes to them
    // are ignored and reads give 0.
    bool has (int slot) const noexcept;
    // The slot of a parameter ID, or EP::count when no parameter has it.
    static int slotOf (const juce::String& id);

    // In the parameter's own units: a choice reads as its index, a switch as 0 or 1.
    float plain (int slot) const;
    float normalised (int slot) const;
    float defaultNormalised (int slot) const;
    juce::NormalisableRange<float> range (int slot) const;

    // A plain value is snapped to the step and clamped into the range.
    void setPlain (int slot, float value);
    // A normalised value is clamped to 0..1 and stored as the parameter would store it.
    void setNormalised (int slot, float value);

    const std::vector<Write>& writes() const noexcept { return log; }
    void clearWrites() noexcept { log.clear(); }

    // Hands every recorded write to the tree in the order it was made, one
    // setValueNotifyingHost each, without change gestures.
    void applyTo (juce::AudioProcessorValueTreeState& tree) const;

private:
    struct Slot
    {
        bool present = false;
        bool isSwitch = false; // a switch keeps the normalised value it is given, like the framework's
        juce::NormalisableRange<float> range;
        float defaultValue = 0.0f;
        float value = 0.0f;
    };

    float storedValueFor (const Slot& slot, float normalisedValue) const;

    std::array<Slot, EP::count> slots {};
    std::vector<Write> log;
};
