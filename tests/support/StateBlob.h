#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace test
{
// A state's text wrapped as the framework stores it: its number, the text's length, the text and
// a NUL after it.
inline juce::MemoryBlock stateBlob (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}
} // namespace test
