/*
 * Shortens item texts by chained string replacements, where the routing and filter rules hand back
 * a text they do not recognise unchanged.
 */
#include "editor/ComboBoxTexts.h"

#include "processor/VantrelUtils.h"

namespace ComboBoxTexts
{
juce::String shortRoutingName (const juce::String& text)
{
    if (text == "Filter 1 only" || text == "Filter 2 only")
        return text.upToFirstOccurrenceOf (" only", false, false);
    return text;
}

juce::String shortFilterName (const juce::String& text)
{
    if (text.endsWith (" dB Lowpass"))
        return "LP " + text.upToFirstOccurrenceOf (" dB", false, false);

    // A pattern that is absent changes nothing, so "12 dB Highpass" passes the first step
    // untouched and ends as "12 HP".
    return text.replace ("Ladder ", "Lad ")
               .replace (" dB", "")
               .replace ("Bandpass", "BP")
               .replace ("Highpass", "HP");
}

juce::String abbreviate (const juce::String& text, Abbreviations abbreviations)
{
    auto shown = text;
    // Each step works on the result of the one before, so swapping them could hide a pattern from
    // a later step.
    if (abbreviations.targetNames)
        shown = VantrelUtils::getShortTargetName (shown);
    if (abbreviations.routingNames)
        shown = shortRoutingName (shown);
    if (abbreviations.filterNames)
        shown = shortFilterName (shown);
    return shown;
}
} // namespace ComboBoxTexts
