// Plug-in state benchmark: times what a host waits for when a project restores Morvala, a state
// set on a processor, for states of one size that hold ordinary parameters or a shape that costs
// the framework's XML reader more than its size: one value of many references, children of no
// parameter before the parameters, many different names.
//
//   morvala_state_bench [--repeats 5]
//
// Each state is restored repeats times, on a processor constructed beforehand, and the least, the
// median and the most are printed in milliseconds.
#include "processor/PluginProcessor.h"
#include "support/StateBlob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
int repeatsFrom (const juce::StringArray& args)
{
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == "--repeats")
            return juce::jmax (1, args[i + 1].getIntValue());

    return 5;
}

// The text of a state as the processor writes it, without its closing tag.
std::string openStateText()
{
    SynthAudioProcessor processor;
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    const auto text = xml->toString (juce::XmlElement::TextFormat().singleLine()).toStdString();
    return text.substr (0, text.rfind ("</PARAMETERS>"));
}

// The processor's own children, repeated to fill the size: an ordinary state, only longer.
std::string ordinaryState (const std::string& open, size_t bytes)
{
    const auto children = open.substr (open.find ("<PARAM "));
    std::string text = open;

    while (text.size() < bytes)
        text += children;

    return text + "</PARAMETERS>";
}

std::string stateWithOneValueOfReferences (const std::string& open, size_t bytes)
{
    std::string value;

    while (value.size() + open.size() < bytes)
        value += "x&amp;";

    return open + R"(<PARAM id="f1Cutoff" value=")" + value + R"("/></PARAMETERS>)";
}

std::string stateWithStrayChildrenFirst (const std::string& open, size_t bytes)
{
    const auto head = open.substr (0, open.find ("<PARAM "));
    const auto children = open.substr (open.find ("<PARAM "));
    std::string text = head;

    while (text.size() < bytes / 2)
        text += R"(<x id="none"/>)";

    while (text.size() < bytes)
        text += children;

    return text + "</PARAMETERS>";
}

std::string stateWithManyNames (const std::string& open, size_t bytes)
{
    std::string text = open;

    for (int i = 0; text.size() < bytes; ++i)
        text += "<e" + std::to_string (i) + " a" + std::to_string (i) + "=\"1\"/>";

    return text + "</PARAMETERS>";
}

void timeRestores (const char* name, const std::string& text, int repeats)
{
    const auto blob = test::stateBlob (text);
    std::vector<double> times;

    for (int i = 0; i < repeats; ++i)
    {
        SynthAudioProcessor processor;
        const auto start = std::chrono::steady_clock::now();
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        times.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
    }

    std::sort (times.begin(), times.end());
    std::printf ("%-36s %8.1f KB   least %9.2f ms   median %9.2f ms   most %9.2f ms\n", name,
                 static_cast<double> (text.size()) / 1024.0, times.front(), times[times.size() / 2], times.back());
}
} // namespace

int main (int argc, char** argv)
{
    const auto repeats = repeatsFrom (juce::StringArray (argv, argc));
    juce::ScopedJuceInitialiser_GUI juce;
    const auto open = openStateText();

    timeRestores ("the processor's own state", open + "</PARAMETERS>", repeats);

    for (const size_t bytes : { (size_t) 200 * 1024, (size_t) 2 * 1024 * 1024 })
    {
        std::printf ("\nstates of %zu KB:\n", bytes / 1024);
        timeRestores ("ordinary parameters", ordinaryState (open, bytes), repeats);
        timeRestores ("one value of references", stateWithOneValueOfReferences (open, bytes), repeats);
        timeRestores ("children of no parameter first", stateWithStrayChildrenFirst (open, bytes), repeats);
        timeRestores ("a new name in every element", stateWithManyNames (open, bytes), repeats);
    }

    return 0;
}
