#pragma once

#include "processor/BoundedXml.h"

#include <juce_core/juce_core.h>

// A settings file in the framework's properties format (the editor's theme, the standalone
// application's audio device and last sound), read once and checked as the framework would read
// it. The framework's reader is safe only on what BoundedXml accepts, and it parses each stored
// value as XML again whenever the file is saved or a value is read as XML (the standalone
// application's audio device is), so a value that starts like XML must pass the same check.
//
// Morvala and the framework's standalone application only ever write the XML form; the binary
// forms are refused, as the values in them are parsed as XML unchecked.
namespace CheckedPropertiesFile
{
struct Reading
{
    BoundedXml::Verdict verdict = BoundedXml::Verdict::readable; // readable also when there is no file

    // The file's values, when readable. Keys that differ only in case are different keys, as the
    // framework's properties file takes them.
    juce::StringPairArray values { false };

    bool readable() const noexcept { return verdict == BoundedXml::Verdict::readable; }
};

// The file's values exactly as the framework's PropertiesFile takes them from these same bytes.
Reading read (const juce::File& file);
} // namespace CheckedPropertiesFile
