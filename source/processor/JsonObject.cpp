#include "processor/JsonObject.h"

#include "processor/JsonNumber.h"
#include "processor/JsonWriter.h"
#include "processor/SeededHash.h"

#include <algorithm>
#include <cstring>

namespace
{
std::uint64_t hashOf (const juce::String& key)
{
    return SeededHash::of (key.toRawUTF8(), key.getNumBytesAsUTF8());
}

bool sameKey (const juce::String& a, const juce::String& b)
{
    return std::strcmp (a.toRawUTF8(), b.toRawUTF8()) == 0;
}

// A deep copy, as the framework's clone makes it, but one that shares the long integers of a list:
// the framework clones no object that is not its own, and would leave nothing in their place.
juce::var copyOf (const juce::var& value)
{
    if (const auto* list = value.getArray())
    {
        juce::Array<juce::var> copy;
        copy.ensureStorageAllocated (list->size());
        for (const auto& item : *list)
            copy.add (copyOf (item));
        return copy;
    }

    if (JsonNumber::LongInteger::in (value) != nullptr)
        return value; // never changed, so one is as good as a copy

    return value.clone();
}
} // namespace

void JsonObject::set (const juce::String& key, const juce::Identifier* known, juce::var value)
{
    const auto hash = hashOf (key);
    const int existing = indexOf (key, hash);

    if (known != nullptr)
        getProperties().set (*known, value);

    if (existing >= 0)
    {
        auto& member = members[static_cast<size_t> (existing)];
        member.value = std::move (value);
        member.filed = member.filed || known != nullptr;
        return;
    }

    members.push_back ({ key, std::move (value), known != nullptr, hash });
    addToIndex (size() - 1);
}

int JsonObject::indexOf (const juce::String& key, std::uint64_t hash) const
{
    if (slots.empty())
        return -1;

    const auto mask = slots.size() - 1;
    int visited = 1;

    for (auto slot = hash & mask; slots[slot] != 0; slot = (slot + 1) & mask, ++visited)
    {
        const auto index = slots[slot] - 1;
        const auto& member = members[static_cast<size_t> (index)];

        if (member.hash == hash && sameKey (member.key, key))
        {
            mostSlotsVisited = std::max (mostSlotsVisited, visited);
            return index;
        }
    }

    mostSlotsVisited = std::max (mostSlotsVisited, visited);
    return -1;
}

void JsonObject::addToIndex (int memberIndex)
{
    // At most a quarter of the slots are taken, so a search meets an empty one soon. At half, runs
    // of taken slots grew to fifty in a table of tens of thousands of members, just before it grew.
    if (static_cast<size_t> (memberIndex + 1) * 4 > slots.size())
    {
        slots.assign (std::max<size_t> (16, slots.size() * 2), 0);

        for (int i = 0; i < memberIndex; ++i)
            addToIndex (i);
    }

    const auto mask = slots.size() - 1;
    auto slot = members[static_cast<size_t> (memberIndex)].hash & mask;

    while (slots[slot] != 0)
        slot = (slot + 1) & mask;

    slots[slot] = memberIndex + 1;
}

void JsonObject::rebuildIndex()
{
    slots.clear();

    for (int i = 0; i < size(); ++i)
        addToIndex (i);
}

bool JsonObject::hasProperty (const juce::Identifier& name) const
{
    const auto& key = name.toString();
    return indexOf (key, hashOf (key)) >= 0;
}

const juce::var& JsonObject::getProperty (const juce::Identifier& name) const
{
    static const juce::var none;

    const auto& key = name.toString();
    const int index = indexOf (key, hashOf (key));
    return index >= 0 ? valueAt (index) : none;
}

void JsonObject::setProperty (const juce::Identifier& name, const juce::var& value)
{
    set (name.toString(), &name, value);
}

void JsonObject::removeProperty (const juce::Identifier& name)
{
    const auto& key = name.toString();
    const int index = indexOf (key, hashOf (key));

    if (index < 0)
        return;

    getProperties().remove (name);
    members.erase (members.begin() + index);
    rebuildIndex();
}

juce::DynamicObject::Ptr JsonObject::clone()
{
    auto copy = new JsonObject();
    copy->members.reserve (members.size());

    for (const auto& member : members)
    {
        copy->members.push_back ({ member.key, copyOf (member.value), member.filed, member.hash });

        if (member.filed)
            copy->getProperties().set (juce::Identifier (member.key), copy->members.back().value);
    }

    copy->rebuildIndex();
    return copy;
}

void JsonObject::writeAsJSON (juce::OutputStream& out, int indentLevel, bool allOnOneLine, int)
{
    JsonWriter::writeAsFrameworkDoes (out, *this, indentLevel, allOnOneLine);
}
