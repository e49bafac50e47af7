#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// A JSON object as a preset file holds it, in step with its size however many members it has.
// The framework's object files every member under an identifier, an entry of one process-wide pool
// kept in sorted order, and looks through all its members for each one it adds: an object of
// 300 000 members took half a minute to read, and 300 000 names spread over many objects seconds.
//
// This object keeps all its members in the file's order, every one found through one index over a
// hash keyed per process, so neither a name repeated after many others nor names made to share a
// hash cost more than their size. The members whose names the program reads (JsonReader's known
// keys, and every member the program sets) are also filed the framework's way, so every framework
// call sees them. Any other member is written back but filed only in the index; var's operator[],
// getProperty, hasProperty and juce::JSON see it, but getProperties() and var::getProperty with a
// default do not: walk all members with size(), keyAt() and valueAt().
class JsonObject final : public juce::DynamicObject
{
public:
    int size() const noexcept { return static_cast<int> (members.size()); }
    const juce::String& keyAt (int index) const { return members[static_cast<size_t> (index)].key; }
    const juce::var& valueAt (int index) const { return members[static_cast<size_t> (index)].value; }

    // A new member goes last; a key already held keeps its place and takes the new value, as JSON
    // takes the last of a repeated key. known is the key's identifier for a name the program reads,
    // nullptr for any other, the same each time a name is set (as JsonReader gives it).
    void set (const juce::String& key, const juce::Identifier* known, juce::var value);

    bool hasProperty (const juce::Identifier& name) const override;
    const juce::var& getProperty (const juce::Identifier& name) const override;
    void setProperty (const juce::Identifier& name, const juce::var& value) override;
    void removeProperty (const juce::Identifier& name) override;
    Ptr clone() override;
    void writeAsJSON (juce::OutputStream& out, int indentLevel, bool allOnOneLine, int maximumDecimalPlaces) override;

    // The most slots of the index that one search has visited, for a check that no shape of
    // file makes a search walk the members.
    int longestSearch() const noexcept { return mostSlotsVisited; }

private:
    struct Member
    {
        juce::String key;
        juce::var value;
        bool filed;         // among the framework's properties too
        std::uint64_t hash; // of the key
    };

    int indexOf (const juce::String& key, std::uint64_t hash) const;
    void addToIndex (int memberIndex);
    void rebuildIndex();

    std::vector<Member> members;

    // Open addressing over a power-of-two number of slots, each holding a member's index plus
    // one, or 0 when empty. Flat, so that adding a member allocates nothing but the occasional
    // larger table.
    std::vector<int> slots;
    mutable int mostSlotsVisited = 0;
};
