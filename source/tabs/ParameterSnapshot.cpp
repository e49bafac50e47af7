/*
 * Copies the parameters into slots, lets callers read and change the copy, and replays the changes
 * onto the tree. Each accepted write updates its slot and joins a log, so later reads see it while
 * the tree stays as it was until applyTo.
 */
#include "tabs/ParameterSnapshot.h"

ParameterSnapshot ParameterSnapshot::capture (juce::AudioProcessorValueTreeState& tree)
{
    ParameterSnapshot snapshot;
    for (int slot = 0; slot < EP::count; ++slot)
    {
        // Skipped slots stay not present: reads of them give 0 and writes are ignored.
        if (isStepModulatorSlot (slot))
            continue;

        if (auto* parameter = tree.getParameter (kBaseIds[slot]))
        {
            auto& s = snapshot.slots[(size_t) slot];
            s.present = true;
            s.isSwitch = dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr;
            s.range = parameter->getNormalisableRange();
            s.defaultValue = parameter->getDefaultValue();
            s.value = parameter->getValue();
        }
    }
    return snapshot;
}

// The guard of every accessor: negative slots, EP::count and beyond, and uncaptured slots all
// fail.
bool ParameterSnapshot::has (int slot) const noexcept
{
    return juce::isPositiveAndBelow (slot, (int) EP::count) && slots[(size_t) slot].present;
}

// Returns EP::count when nothing matches, which has() rejects, so the result can be passed on
// unchecked.
int ParameterSnapshot::slotOf (const juce::String& id)
{
    if (id.isEmpty())
        return EP::count;
    for (int slot = 0; slot < EP::count; ++slot)
        if (! isStepModulatorSlot (slot) && id == kBaseIds[slot])
            return slot;
    return EP::count;
}

float ParameterSnapshot::plain (int slot) const
{
    if (! has (slot))
        return 0.0f;
    const auto& s = slots[(size_t) slot];
    return s.range.snapToLegalValue (s.range.convertFrom0to1 (s.value));
}

float ParameterSnapshot::normalised (int slot) const
{
    return has (slot) ? slots[(size_t) slot].value : 0.0f;
}

float ParameterSnapshot::defaultNormalised (int slot) const
{
    return has (slot) ? slots[(size_t) slot].defaultValue : 0.0f;
}

juce::NormalisableRange<float> ParameterSnapshot::range (int slot) const
{
    return has (slot) ? slots[(size_t) slot].range : juce::NormalisableRange<float>();
}

// In a range of 0 to 10 with step 1, 0.52 becomes 5.2, snaps to 5 and is stored as 0.5. A switch
// is only clamped, so 0.3 stays 0.3.
float ParameterSnapshot::storedValueFor (const Slot& s, float normalisedValue) const
{
    const float clamped = juce::jlimit (0.0f, 1.0f, normalisedValue);
    if (s.isSwitch)
        return clamped;
    // What RangedAudioParameter holds after setValue: the plain value snapped into the range,
    // read back as a proportion.
    return s.range.convertTo0to1 (s.range.snapToLegalValue (s.range.convertFrom0to1 (clamped)));
}

void ParameterSnapshot::setPlain (int slot, float value)
{
    if (! has (slot))
        return;
    const auto& s = slots[(size_t) slot];
    // Snapping first brings the value into range before the conversion: 12 in a range of 0 to 10
    // becomes 10, then 1.0.
    setNormalised (slot, s.range.convertTo0to1 (s.range.snapToLegalValue (value)));
}

void ParameterSnapshot::setNormalised (int slot, float value)
{
    if (! has (slot))
        return;
    auto& s = slots[(size_t) slot];
    s.value = storedValueFor (s, value);
    // Logs the stored value, not the requested one, even if nothing changed.
    log.push_back ({ slot, s.value });
}

// Replays in write order, so the last write to a slot wins. The log is kept, and a second call
// would send it all again.
void ParameterSnapshot::applyTo (juce::AudioProcessorValueTreeState& tree) const
{
    for (const auto& write : log)
        if (auto* parameter = tree.getParameter (kBaseIds[write.slot]))
            parameter->setValueNotifyingHost (write.normalised);
}
