#include "processor/JsonObject.h"

#include "processor/JsonWriter.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{
// Hashes a key's bytes: quicker than the framework's hash, which decodes each character.
size_t hashOf (const juce::String& key)
{
    return std::hash<std::string_view>() (std::string_view (key.toRawUTF8(), key.getNumBytesAsUTF8()));
}

bool sameKey (const juce::String& a, const juce::String& b)
{
    return std::strcmp (a.toRawUTF8(), b.toRawUTF8()) == 0;
}
} // namespace

void JsonObject::set (const juce::String& key, const juce::Identifier* known, juce::var value)
{
    if (known != nullptr)
        setFiled (key, *known, std::move (value));
    else
        setUnfiled (key, std::move (value));
}

void JsonObject::setFiled (const juce::String& key, const juce::Identifier& name, juce::var value)
{
    auto& filed = getProperties();
    const bool held = filed.contains (name) || (unfiledCount > 0 && unfiledIndexOf (key, hashOf (key)) >= 0);
    filed.set (name, value);

    if (! held)
    {
        members.push_back ({ key, std::move (value), true, 0 });
        return;
    }

    // A repeated key, rare enough to be looked for.
    auto& member = members[static_cast<size_t> (indexOf (key))];
    member.value = std::move (value);

    if (! member.filed)
    {
        member.filed = true;
        rebuildIndex();
    }
}

void JsonObject::setUnfiled (const juce::String& key, juce::var value)
{
    const auto hash = hashOf (key);

    if (const int existing = unfiledIndexOf (key, hash); existing >= 0)
    {
        members[static_cast<size_t> (existing)].value = std::move (value);
        return;
    }

    members.push_back ({ key, std::move (value), false, hash });
    addToIndex (size() - 1);
}

int JsonObject::indexOf (const juce::String& key) const
{
    if (const int unfiled = unfiledCount > 0 ? unfiledIndexOf (key, hashOf (key)) : -1; unfiled >= 0)
        return unfiled;

    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].filed && sameKey (members[i].key, key))
            return static_cast<int> (i);

    return -1;
}

int JsonObject::unfiledIndexOf (const juce::String& key, size_t hash) const
{
    if (unfiledSlots.empty())
        return -1;

    const auto mask = unfiledSlots.size() - 1;

    for (auto slot = hash & mask; unfiledSlots[slot] != 0; slot = (slot + 1) & mask)
    {
        const auto& member = members[static_cast<size_t> (unfiledSlots[slot] - 1)];

        if (member.hash == hash && sameKey (member.key, key))
            return unfiledSlots[slot] - 1;
    }

    return -1;
}

void JsonObject::addToIndex (int memberIndex)
{
    // At most half the slots are taken, so a search meets an empty one soon.
    if (static_cast<size_t> (unfiledCount + 1) * 2 > unfiledSlots.size())
    {
        unfiledSlots.assign (std::max<size_t> (16, unfiledSlots.size() * 2), 0);
        unfiledCount = 0;

        for (int i = 0; i < memberIndex; ++i)
            if (! members[static_cast<size_t> (i)].filed)
                addToIndex (i);
    }

    const auto mask = unfiledSlots.size() - 1;
    auto slot = members[static_cast<size_t> (memberIndex)].hash & mask;

    while (unfiledSlots[slot] != 0)
        slot = (slot + 1) & mask;

    unfiledSlots[slot] = memberIndex + 1;
    ++unfiledCount;
}

void JsonObject::rebuildIndex()
{
    unfiledSlots.clear();
    unfiledCount = 0;

    for (int i = 0; i < size(); ++i)
        if (! members[static_cast<size_t> (i)].filed)
            addToIndex (i);
}

bool JsonObject::hasProperty (const juce::Identifier& name) const
{
    const auto& key = name.toString();
    return const_cast<JsonObject*> (this)->getProperties().contains (name) || unfiledIndexOf (key, hashOf (key)) >= 0;
}

const juce::var& JsonObject::getProperty (const juce::Identifier& name) const
{
    static const juce::var none;

    if (const auto* filed = const_cast<JsonObject*> (this)->getProperties().getVarPointer (name))
        return *filed;

    const auto& key = name.toString();
    const int unfiled = unfiledIndexOf (key, hashOf (key));
    return unfiled >= 0 ? valueAt (unfiled) : none;
}

void JsonObject::setProperty (const juce::Identifier& name, const juce::var& value)
{
    setFiled (name.toString(), name, value);
}

void JsonObject::removeProperty (const juce::Identifier& name)
{
    const int index = indexOf (name.toString());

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
        if (member.filed)
            copy->setFiled (member.key, juce::Identifier (member.key), member.value.clone());
        else
            copy->setUnfiled (member.key, member.value.clone());
    }

    return copy;
}

void JsonObject::writeAsJSON (juce::OutputStream& out, int indentLevel, bool allOnOneLine, int)
{
    JsonWriter::writeAsFrameworkDoes (out, *this, indentLevel, allOnOneLine);
}
