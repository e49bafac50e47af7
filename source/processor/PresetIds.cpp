#include "processor/PresetIds.h"

#include "processor/SeededHash.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace
{
// Ids and preset texts come from a file anyone may have written: they are looked up by a hash
// no file can be made to collide in, so a bank of a million presets costs each no more than a
// bank of ten.
using TextSet = std::unordered_set<juce::String, SeededHash::OfText>;

const juce::Identifier kIdKey { "id" };
constexpr int kIdDigits = 8;

juce::String idFromNumber (std::uint32_t number)
{
    return juce::String::toHexString (static_cast<juce::int64> (number)).paddedLeft ('0', kIdDigits);
}

// FNV-1a over the text's UTF-8 bytes: the same on every machine and in every run.
std::uint64_t stableHash (const juce::String& text)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;

    for (const char* c = text.toRawUTF8(); *c != 0; ++c)
    {
        hash ^= static_cast<unsigned char> (*c);
        hash *= 0x100000001b3ull;
    }

    return hash;
}

// Every id that stands anywhere, so a new id never takes one that a later preset holds.
TextSet idsStandingIn (const juce::Array<juce::var>& bank, const juce::StringArray& systemIds)
{
    TextSet standing (systemIds.begin(), systemIds.end());

    for (const auto& preset : bank)
        if (preset.getProperty (kIdKey, {}).isString())
            standing.insert (preset.getProperty (kIdKey, {}).toString());

    return standing;
}

bool holdsOwnStringId (const juce::var& preset, const TextSet& heldBefore)
{
    const auto& id = preset.getProperty (kIdKey, {});
    return id.isString() && id.toString().isNotEmpty() && heldBefore.count (id.toString()) == 0;
}
} // namespace

juce::String PresetIds::makeNew (const juce::Array<juce::var>& bank, const juce::StringArray& systemIds)
{
    const auto taken = idsStandingIn (bank, systemIds);

    for (;;)
    {
        const auto id = idFromNumber (static_cast<std::uint32_t> (juce::Random::getSystemRandom().nextInt()));

        if (taken.count (id) == 0)
            return id;
    }
}

void PresetIds::giveEachItsOwn (juce::Array<juce::var>& bank, const juce::StringArray& systemIds)
{
    auto taken = idsStandingIn (bank, systemIds);
    TextSet heldBefore (systemIds.begin(), systemIds.end());

    std::unordered_map<juce::String, int, SeededHash::OfText> equalPresetsSeen; // by the preset's text

    for (auto& preset : bank)
    {
        auto* object = preset.getDynamicObject();

        if (object == nullptr) // not a preset: nothing to edit or delete
            continue;

        if (holdsOwnStringId (preset, heldBefore))
        {
            heldBefore.insert (preset.getProperty (kIdKey, {}).toString());
            continue;
        }

        const auto text = juce::JSON::toString (preset, true);
        const auto seed = text + "#" + juce::String (equalPresetsSeen[text]++);
        juce::String id;

        for (int attempt = 0; id.isEmpty() || taken.count (id) != 0; ++attempt)
            id = idFromNumber (static_cast<std::uint32_t> (stableHash (seed + "#" + juce::String (attempt))));

        taken.insert (id);
        heldBefore.insert (id);
        object->setProperty (kIdKey, id);
    }
}
