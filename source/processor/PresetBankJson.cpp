#include "processor/PresetBankJson.h"

#include "processor/JsonReader.h"
#include "processor/JsonWriter.h"
#include "processor/Parameters.h"

std::optional<juce::String> PresetBankJson::toText (const juce::var& bank)
{
    return JsonWriter::fileText (bank, kMaximumDepth, kLevelsOnLines);
}

namespace
{
// The names the program reads from a bank: its list, a preset's members and every parameter.
const JsonReader::KnownKeys& bankKeys()
{
    static const JsonReader::KnownKeys keys = [] {
        JsonReader::KnownKeys names;
        for (const auto* name : { "presets", "id", "name", "description", "version", "parameters" })
            names.emplace (name, name);
        for (const auto* id : kBaseIds)
            names.emplace (id, id);
        return names;
    }();

    return keys;
}
} // namespace

juce::var PresetBankJson::parse (const juce::String& text)
{
    return JsonReader::read (text, kMaximumDepth, bankKeys());
}
