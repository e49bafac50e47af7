#include "editor/HelpText.h"

#include "BinaryData.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace
{
using HelpMap = std::unordered_map<std::string, juce::String>;

constexpr const char* kHelpFileName = "help.json";
constexpr const char* kAuthorsNote = "_comment";

// The resource is found by its file name, so renaming the file in the build keeps it reachable
// under whatever resource name the build gives it.
juce::String readHelpFile()
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        if (std::strcmp (BinaryData::originalFilenames[i], kHelpFileName) != 0)
            continue;

        int size = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
        if (data == nullptr || size <= 0)
            return {};
        return juce::String::fromUTF8 (data, size);
    }
    return {};
}

// A missing or malformed file leaves the map empty: every message then shows its text alone.
HelpMap loadHelpTexts()
{
    HelpMap texts;
    const auto parsed = juce::JSON::parse (readHelpFile());
    if (auto* object = parsed.getDynamicObject())
        for (const auto& property : object->getProperties())
            if (property.name.toString() != kAuthorsNote)
                texts.emplace (property.name.toString().toStdString(), property.value.toString());
    return texts;
}

const HelpMap& getMap()
{
    static const HelpMap texts = loadHelpTexts();
    return texts;
}

juce::String find (const char* key)
{
    const auto& texts = getMap();
    const auto found = texts.find (key);
    return found != texts.end() ? found->second : juce::String();
}
} // namespace

namespace HelpText
{
juce::String lookup (juce::StringRef key)
{
    if (key.isEmpty())
        return {};

    const char* text = key.text.getAddress();
    if (auto stored = find (text); stored.isNotEmpty())
        return stored;

    const bool slotPrefixed = std::strlen (text) >= 4 && text[0] == 'e' && text[1] >= '0' && text[1] <= '9'
                              && text[2] == '_';
    return slotPrefixed ? find (text + 3) : juce::String();
}

juce::String valueKey (juce::StringRef base, const juce::String& option)
{
    return juce::String (base) + "." + option.toLowerCase().replaceCharacter (' ', '-');
}
} // namespace HelpText
