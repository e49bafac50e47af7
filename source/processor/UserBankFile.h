#pragma once

#include <juce_core/juce_core.h>

// The user bank as a file on the musician's disk, which may be a symbolic link into a synced
// folder, private to its owner, or left with a temporary file beside it by a save that was killed.
namespace UserBankFile
{
// The file's bytes read as UTF-8 (Utf8Text::decode); empty when it cannot be read or holds a NUL.
juce::String readText (const juce::File& bank);

// The file the bank's path finally names, through any symbolic links; a link to a file that does
// not exist yet names that file. The bank's own path when it is no link, or when the links go
// round in a circle.
juce::File resolvedTarget (const juce::File& bank);

// Replaces the bank's text as one step: the new text goes to a hidden temporary file beside the
// file the path finally names, takes that file's permission bits, and is renamed over it. A bank
// that is a link stays a link, a private bank stays private, and a full disk or a kill half-way
// leaves the old text whole.
bool replace (const juce::File& bank, const juce::String& text);

// Removes the temporary files that replace() leaves when it is killed half-way, named after the
// file the bank's path finally names, and nothing else. Call it only while no other program can
// be writing the bank, so a temporary file that is still being written is never taken.
void removeLeftoverTemporaries (const juce::File& bank);
} // namespace UserBankFile
