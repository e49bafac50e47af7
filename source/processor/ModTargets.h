#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <unordered_map>

// The fixed list of destinations that every LFO and modulation envelope can drive. The position of
// an entry is the value stored in the target parameters and, plus one, the item id of every target
// menu, so entries must never be reordered or removed: saved sessions and presets depend on them.
class ModTargets
{
public:
    struct Entry
    {
        const char* id;
        const char* displayName;
    };

    static constexpr int kCount = 86;

    // 0 is "Off"; 1..52 act on the voice, 53..71 on the effects, 72..85 on the EQ.
    static const Entry ALL[kCount];

    // Where a target menu lives. The list is the same everywhere, so nothing looks at it yet.
    enum Context
    {
        Any = 0
    };

    static const char* getHelpKey (int index);
    static int getCount();

    // Index of the entry with this ID, or 0 ("Off") when no entry has it.
    static int getIndex (const std::string& id);
    static bool isValidId (const std::string& id);

    // Out-of-range indices read as "Off".
    static const char* getId (int index);
    static const char* getDisplay (int index);

    // The choice list of every target parameter, in index order.
    static juce::StringArray getDisplayNames();

    static bool isValidForContext (int index, Context context);
    static bool isValidForContext (int index, int context) { return isValidForContext (index, static_cast<Context> (context)); }

    // Fills a target menu: item id = target index + 1, so item id 1 is "Off".
    static void populateComboBox (juce::ComboBox& box, Context context);
    static void populateComboBox (juce::ComboBox& box, int context) { populateComboBox (box, static_cast<Context> (context)); }

    // The ID-to-index lookup, built once on first use. A function-local static makes the first
    // build safe even if two threads ask at the same moment.
    static const std::unordered_map<std::string, int>& ensureMapInitialized();
};
