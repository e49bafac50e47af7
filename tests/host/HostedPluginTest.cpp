// The built VST3 bundle as a host sees it: identity, buses, and the parameters it publishes.
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// Climbs two levels, from the architecture folder to Contents to the bundle itself. Nothing checks
// here that the bundle exists; if it is absent, the scan in SetUpTestSuite finds no plug-in and
// reports this path.
juce::File bundlePath()
{
    // The binary sits in Morvala.vst3/Contents/<architecture>/.
    return juce::File (MORVALA_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
}

// JUCE's VST3 wrapper publishes each parameter under a positive hash of its string ID.
juce::String vst3IdFor (const juce::String& parameterId)
{
    // hashCode() is signed, so it is cast to unsigned and its top bit cleared before it becomes
    // decimal text. A hash of -1, for example, is 0xffffffff, then 0x7fffffff, and gives
    // "2147483647".
    return juce::String ((juce::uint32) parameterId.hashCode() & 0x7fffffffu);
}

// Gives the group names from the outermost inwards, joined by " / ", so that groups from two
// separate trees can be compared as text. The root's own name is not part of the path.
juce::String groupPathOf (const juce::AudioProcessorParameterGroup& root, const juce::AudioProcessorParameter* p)
{
    for (auto* group : root.getSubgroups (true))
        for (auto* child : *group)
            if (child->getParameter() == p)
            {
                juce::StringArray names;
                // JUCE takes a non-const pointer here but only searches with it, hence the
                // const_cast.
                for (auto* g : root.getGroupsForParameter (const_cast<juce::AudioProcessorParameter*> (p)))
                    names.add (g->getName());
                return names.joinIntoString (" / ");
            }
    // Reached when no subgroup holds the parameter, as for one placed directly under the root.
    return {};
}

// Loads the bundle once and shares that instance across the suite, since scanning and loading a
// plug-in is slow compared with the checks. The state test leaves random parameter values in the
// shared instance, so no test should expect default values there. Tests that damage state, bypass
// or prepare at odd rates work on an instance of their own from createAnotherInstance().
class HostedPlugin : public testing::Test
{
protected:
    // A failing ASSERT leaves only this function and can leave the shared pointers null, which is
    // why tests that use them assert on them first.
    static void SetUpTestSuite()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundlePath().getFullPathName());
        ASSERT_EQ (found.size(), 1) << "no plug-in found in " << bundlePath().getFullPathName();
        // Copied because found owns its descriptions and deletes them at the end of this function,
        // while createAnotherInstance() needs one for the whole suite.
        description = new juce::PluginDescription (*found[0]);

        juce::String error;
        // release() hands ownership to the static pointer, and TearDownTestSuite deletes it.
        instance = format.createInstanceFromDescription (*description, 48000.0, 512, error).release();
        ASSERT_NE (instance, nullptr) << error;
    }

    // Gives the caller sole ownership of a separate plug-in instance, or null if creation failed,
    // so callers assert on the result before using it.
    static std::unique_ptr<juce::AudioPluginInstance> createAnotherInstance()
    {
        juce::VST3PluginFormat format;
        juce::String error;
        return format.createInstanceFromDescription (*description, 48000.0, 512, error);
    }

    // Also runs properly after a failed set-up, as deleting a null pointer does nothing.
    static void TearDownTestSuite()
    {
        delete instance;
        instance = nullptr;
        delete description;
        description = nullptr;
    }

    static inline juce::PluginDescription* description = nullptr;
    static inline juce::AudioPluginInstance* instance = nullptr;
};

TEST_F (HostedPlugin, ReportsItsIdentity)
{
    ASSERT_NE (description, nullptr);
    EXPECT_EQ (description->name, "Morvala");
    EXPECT_EQ (description->manufacturerName, "Vantrel Audio");
    EXPECT_EQ (description->version, "1.0.4");
    EXPECT_EQ (description->category, "Instrument|Synth");
    EXPECT_TRUE (description->isInstrument);
    EXPECT_EQ (description->pluginFormatName, "VST3");
}

TEST_F (HostedPlugin, HasNoInputAStereoOutputAndMidiInOnly)
{
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getBusCount (true), 0);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_DOUBLE_EQ (instance->getTailLengthSeconds(), 5.0);
    // A single program is not published as a VST3 program list.
    EXPECT_LE (instance->getNumPrograms(), 1);
}

TEST_F (HostedPlugin, PublishesEveryParameterInOrderWithItsGroup)
{
    ASSERT_NE (instance, nullptr);
    // Built directly from the plug-in's own class, without the VST3 layer, so it supplies the
    // expected values for what the wrapper publishes.
    SynthAudioProcessor reference;
    const auto& ours = reference.getParameters();
    const auto& hosted = instance->getParameters();
    // ASSERT rather than EXPECT, because the loop below indexes both lists up to this size. A new
    // parameter means changing 161 here and in the state tests.
    ASSERT_EQ (ours.size(), 161);
    // The wrapper may add a bypass parameter and MIDI-controller parameters after ours.
    ASSERT_GE (hosted.size(), ours.size());

    const auto& hostedTree = instance->getParameterTree();
    const auto& ourTree = reference.getParameterTree();

    for (int i = 0; i < ours.size(); ++i)
    {
        auto* expected = dynamic_cast<juce::RangedAudioParameter*> (ours[i]);
        // The hosted side needs this type for getParameterID(), which the plain parameter class
        // does not offer.
        auto* actual = dynamic_cast<juce::HostedAudioProcessorParameter*> (hosted[i]);
        ASSERT_NE (expected, nullptr);
        ASSERT_NE (actual, nullptr);
        SCOPED_TRACE (expected->getParameterID().toStdString());

        EXPECT_EQ (actual->getParameterID(), vst3IdFor (expected->getParameterID()));
        EXPECT_EQ (actual->getName (128), expected->getName (128));
        EXPECT_EQ (actual->getLabel(), expected->getLabel());
        EXPECT_EQ (actual->isAutomatable(), expected->isAutomatable());
        EXPECT_NEAR (actual->getDefaultValue(), expected->getDefaultValue(), 1.0e-6f);
        // Each parameter is looked up in its own tree, because the search compares pointers and
        // the two trees hold different objects.
        EXPECT_EQ (groupPathOf (hostedTree, actual), groupPathOf (ourTree, expected));
    }
}

TEST_F (HostedPlugin, TablesAreNotAutomatableAndArpGateIsInPercent)
{
    ASSERT_NE (instance, nullptr);
    // Counts the matches, so that a renamed table parameter fails the test instead of being
    // skipped by the name comparison.
    int notAutomatable = 0;
    for (auto* p : instance->getParameters())
    {
        const auto name = p->getName (128);
        if (name == "Osc 1 Table" || name == "Osc 2 Table" || name == "Osc 3 Table")
        {
            EXPECT_FALSE (p->isAutomatable());
            ++notAutomatable;
        }
        if (name == "Arp Gate")
        {
            EXPECT_EQ (p->getLabel(), "%");
        }
    }
    EXPECT_EQ (notAutomatable, 3);
}
TEST_F (HostedPlugin, RendersFiniteBlocksWithNotes)
{
    ASSERT_NE (instance, nullptr);
    instance->setPlayConfigDetails (0, 2, 48000.0, 512);
    instance->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    // 40 blocks of 512 samples are 20480 samples, about 0.43 s at 48 kHz. The note-offs in block
    // 30 come at 0.32 s, so both the held chord and its release are rendered.
    for (int block = 0; block < 40; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            for (int note : { 48, 55, 60, 64 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 10);
        if (block == 30)
            for (int note : { 48, 55, 60, 64 })
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        buffer.clear();
        instance->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
        // Without a channel argument getMagnitude takes the absolute peak over both channels, so
        // one check bounds the whole block.
        EXPECT_LE (buffer.getMagnitude (0, 512), 0.891f);
    }
    instance->releaseResources();
}

TEST_F (HostedPlugin, StateSavedByTheHostRestoresIntoAFreshInstance)
{
    ASSERT_NE (instance, nullptr);
    // Values on each parameter's own grid, so that what the plug-in stores is what we set.
    SynthAudioProcessor reference;
    // The fixed seed makes each run set the same values, so a failure can be repeated.
    juce::Random random (42);
    auto& parameters = instance->getParameters();
    std::vector<float> expected;
    for (int i = 0; i < 161; ++i)
    {
        auto* grid = dynamic_cast<juce::RangedAudioParameter*> (reference.getParameters()[i]);
        // Converts to the parameter's real units, which snaps to a legal value, and back again. On
        // a range of 0 to 1 in steps of 0.25, a random 0.3 would become 0.25. Without this the
        // restored value could differ from the one set merely through rounding to the grid.
        const float value = grid->convertTo0to1 (grid->convertFrom0to1 (random.nextFloat()));
        parameters[i]->setValueNotifyingHost (value);
        expected.push_back (value);
    }

    juce::MemoryBlock state;
    instance->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    // A new instance has not seen the values set above, so a match can only come from the blob.
    auto fresh = createAnotherInstance();
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (state.getData(), (int) state.getSize());
    const auto& restored = fresh->getParameters();
    for (int i = 0; i < 161; ++i)
        EXPECT_NEAR (restored[i]->getValue(), expected[(size_t) i], 1.0e-4f) << restored[i]->getName (64);
}

// Our own state inside the blob the host keeps: the component's state, base64 in the host's XML.
std::unique_ptr<juce::XmlElement> pluginStateIn (const juce::MemoryBlock& hostBlob)
{
    // Unwraps two layers: the host's binary XML, then the base64 text of its IComponent child,
    // which holds the plug-in's own binary XML. Null is returned if a layer cannot be read, so
    // callers assert on the result.
    auto host = juce::AudioProcessor::getXmlFromBinary (hostBlob.getData(), (int) hostBlob.getSize());
    if (host == nullptr || host->getChildByName ("IComponent") == nullptr)
        return nullptr;
    juce::MemoryBlock component;
    if (! component.fromBase64Encoding (host->getChildByName ("IComponent")->getAllSubText()))
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
}

// The inverse of pluginStateIn(), used to hand an edited state back to the plug-in. MemoryBlock's
// base64 is JUCE's own variant with the byte count in front, so encoding and decoding must both go
// through MemoryBlock.
juce::MemoryBlock hostBlobHolding (const juce::XmlElement& pluginState)
{
    juce::MemoryBlock component;
    juce::AudioProcessor::copyXmlToBinary (pluginState, component);
    juce::XmlElement host ("VST3PluginState");
    host.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (host, blob);
    return blob;
}

// Renders blocks of a held 16-note chord; false as soon as a sample is not finite.
bool rendersFinite (juce::AudioPluginInstance& plugin, int numBlocks)
{
    // The plug-in must already be prepared for stereo blocks of 512 samples. The chord starts in
    // the first block, at notes 36, 39 and so on up to 81, each one sample after the previous. No
    // note-off is sent, so the keys are still down on return.
    juce::AudioBuffer<float> buffer (2, 512);
    for (int block = 0; block < numBlocks; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            for (int k = 0; k < 16; ++k)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + 3 * k, (juce::uint8) 100), k);
        buffer.clear();
        plugin.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    return false;
    }
    return true;
}

TEST_F (HostedPlugin, DamagedStateBlobRestoresToLegalValuesAndRendersFinite)
{
    auto plugin = createAnotherInstance();
    ASSERT_NE (plugin, nullptr);
    // Wavetables on all three oscillators, so a damaged position or tuning is read from a table.
    for (auto* p : plugin->getParameters())
        if (p->getName (64).endsWith ("Table"))
            p->setValueNotifyingHost (0.5f);

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    auto state = pluginStateIn (saved);
    ASSERT_NE (state, nullptr);
    // One child per parameter, so the loop below gets the chance to damage each of them.
    ASSERT_EQ (state->getNumChildElements(), 161);

    // About a third of the values damaged, among them the oscillators' positions and tunings.
    juce::Random random (7);
    // Mixes non-finite values, finite numbers of large magnitude and text that is no number, since
    // each can take a different path through parsing and range limiting.
    const char* damage[] = { "nan", "inf", "-inf", "-466804", "281838", "", "abc" };
    for (auto* child : state->getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");
        // The random draw happens only for IDs that match neither ending. With the fixed seed, the
        // choice of damaged values therefore depends on the order of the children and on their
        // IDs.
        if (id.endsWith ("Wave") || id.endsWith ("Fine") || random.nextInt (3) == 0)
            child->setAttribute ("value", damage[random.nextInt (7)]);
    }

    plugin->setPlayConfigDetails (0, 2, 48000.0, 512);
    plugin->prepareToPlay (48000.0, 512);
    const auto blob = hostBlobHolding (*state);
    plugin->setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_TRUE (rendersFinite (*plugin, 20));

    // Saving again shows what the plug-in itself now holds, in real units, rather than what the
    // host has cached.
    juce::MemoryBlock restored;
    plugin->getStateInformation (restored);
    const auto held = pluginStateIn (restored);
    ASSERT_NE (held, nullptr);
    SynthAudioProcessor reference;
    for (auto* p : reference.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        const auto* stored = held->getChildByAttribute ("id", parameter->getParameterID());
        ASSERT_NE (stored, nullptr);
        const auto value = stored->getDoubleAttribute ("value");
        const auto& range = parameter->getNormalisableRange();
        // Written as two positive comparisons joined by && so that a NaN fails: both comparisons
        // are false for it. Testing for "below start or above end" instead would let NaN pass.
        EXPECT_TRUE (value >= range.start && value <= range.end) << parameter->getParameterID() << " " << value;
    }
    plugin->releaseResources();
}

// A shared project whose stored state the framework's XML parser cannot read safely: nested
// 50 000 levels deep, it recursed until the stack ran out; with a byte that is no UTF-8 before the
// close, it took the close with that byte and nested the 40 000 levels after it. Either took the
// host down as the project loaded.
TEST_F (HostedPlugin, AProjectWithAStateNestedTooDeepLoadsAndKeepsTheSound)
{
    const auto repeated = [] (const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    const std::string header = R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMETERS voiceLimit="3">)";
    // The first text is balanced XML whose only fault is its depth. The second never closes its 40
    // 000 inner elements. Its hex escape ends after c1 because the next character is not a hex
    // digit.
    const std::string damaged[] {
        header + repeated ("<a>", 50000) + repeated ("</a>", 50000) + "</PARAMETERS>",
        header + "\xc1</PARAMETERS>" + repeated ("<b>", 40000),
    };

    for (const auto& text : damaged)
    {
        auto plugin = createAnotherInstance();
        ASSERT_NE (plugin, nullptr);
        plugin->setPlayConfigDetails (0, 2, 48000.0, 512);
        plugin->prepareToPlay (48000.0, 512);
        auto* cutoff = plugin->getParameters()[0];
        cutoff->setValueNotifyingHost (0.25f);
        // Read back instead of assuming 0.25, so the comparison after the load is exact whatever
        // the parameter made of the value it was given.
        const auto before = cutoff->getValue();

        // Our state as the framework stores one, inside the host's own record of the plug-in.
        juce::MemoryOutputStream component;
        // The layout copyXmlToBinary writes: a marker, the text length without the terminator, the
        // text and a zero byte. It is written by hand because an XmlElement could not produce the
        // malformed second text.
        component.writeInt (0x21324356);
        component.writeInt ((int) text.size());
        component.write (text.data(), text.size());
        component.writeByte (0);
        juce::XmlElement host ("VST3PluginState");
        host.createNewChildElement ("IComponent")->addTextElement (component.getMemoryBlock().toBase64Encoding());
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (host, blob);

        plugin->setStateInformation (blob.getData(), (int) blob.getSize());
        // The texts run to hundreds of thousands of characters, so only the start is printed. The
        // header takes 66 of the 80, and the other 14 tell the two cases apart.
        EXPECT_EQ (cutoff->getValue(), before) << text.substr (0, 80);
        EXPECT_TRUE (rendersFinite (*plugin, 4));
        plugin->releaseResources();
    }
}

// The plug-in keeps its default in place of the host's NaN; the host's own copy of the value is
// the host's affair, as it sent it.
TEST_F (HostedPlugin, ValueThatIsNotANumberFromTheHostRendersFiniteAndKeepsTheDefault)
{
    auto plugin = createAnotherInstance();
    ASSERT_NE (plugin, nullptr);
    plugin->setPlayConfigDetails (0, 2, 48000.0, 512);
    plugin->prepareToPlay (48000.0, 512);

    for (int i = 0; i < 161; ++i)
        plugin->getParameters()[i]->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    // Rendering comes before saving, so the NaN values have met processBlock by the time the state
    // is read.
    EXPECT_TRUE (rendersFinite (*plugin, 20));

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    auto state = pluginStateIn (saved);
    ASSERT_NE (state, nullptr);
    SynthAudioProcessor reference;
    for (int i = 0; i < 161; ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (reference.getParameters()[i]);
        const auto stored = state->getChildByAttribute ("id", parameter->getParameterID());
        ASSERT_NE (stored, nullptr);
        // The saved state is in real units while getDefaultValue() is normalised, so the default
        // is converted before comparing.
        EXPECT_FLOAT_EQ ((float) stored->getDoubleAttribute ("value"), parameter->convertFrom0to1 (parameter->getDefaultValue()))
            << parameter->getParameterID();
    }
    plugin->releaseResources();
}

// A host bypasses the plug-in through the bypass parameter the VST3 wrapper publishes for it.
// A key released meanwhile must not sound once the bypass ends.
TEST_F (HostedPlugin, AKeyReleasedWhileBypassedIsSilentOnceTheBypassEnds)
{
    auto plugin = createAnotherInstance(); // the start-up preset
    ASSERT_NE (plugin, nullptr);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    plugin->setPlayConfigDetails (0, 2, rate, blockSize);
    plugin->prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    // Takes the MIDI by value, so play ({}) renders a block without events. Returns the RMS of the
    // left channel only.
    auto play = [&] (juce::MidiBuffer midi)
    {
        buffer.clear();
        plugin->processBlock (buffer, midi);
        return buffer.getRMSLevel (0, 0, blockSize);
    };

    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    play (on);
    // Ends up holding the level of the last of 40 blocks, about 0.21 s in. The assertion proves
    // the note is audible; otherwise the silence checked later would mean nothing.
    float level = 0.0f;
    for (int block = 0; block < 40; ++block)
        level = play ({});
    ASSERT_GT (level, 0.05f) << "the note sounds";

    // The order matters: the note-off has to arrive in a block rendered while bypass is on. Sent
    // before or after, it would be an ordinary release.
    bypass->setValueNotifyingHost (1.0f);
    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    EXPECT_EQ (play (off), 0.0f) << "silent while bypassed";
    bypass->setValueNotifyingHost (0.0f);

    // RMS over the last tenth of a second before 1 s and 5 s after the bypass.
    const int blocksPerSecond = (int) (rate / blockSize);
    // 48000 / 256 is 187.5, cut to 187 blocks per second, and a tenth of that is cut to 18 blocks.
    const int tenth = blocksPerSecond / 10;
    for (const int second : { 1, 5 })
    {
        double sum = 0.0;
        // The second pass carries on at block 187 where the first stopped, so time runs on without
        // a gap up to block 934. The measured windows are blocks 169 to 186 and 917 to 934.
        for (int block = second == 1 ? 0 : blocksPerSecond; block < second * blocksPerSecond; ++block)
        {
            const auto blockLevel = play ({});
            if (block >= second * blocksPerSecond - tenth)
                sum += (double) blockLevel * blockLevel;
        }
        // Averages the squares of the 18 block levels before taking the root, which gives the RMS
        // of the whole window.
        EXPECT_LT (std::sqrt (sum / tenth), 1.0e-4) << second << " s after the bypass";
    }
    plugin->releaseResources();
}

// The editor as a host opens it, through the plug-in's view.
TEST_F (HostedPlugin, OpensClosesAndReopensItsEditorAtTheDesignSize)
{
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE (opening);
        // The caller owns the returned editor. While one is still open the call returns that same
        // editor, so it must be destroyed before the second pass for a real reopening.
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 897);
        EXPECT_EQ (editor->getHeight(), 520);
        // Lets messages posted while opening be handled before the editor is closed.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        editor.reset();
        EXPECT_EQ (instance->getActiveEditor(), nullptr);
    }
}

// A host may announce any sample rate. Outside the rates the plug-in plays at it stays silent,
// with the reverb on too, whose buffers a rate of 190 Hz left empty and one of 3 MHz negative.
TEST_F (HostedPlugin, PreparesAtSampleRatesItDoesNotPlayAtAndStaysSilent)
{
    for (const double rate : { 1.0, 190.0, 3.0e6 })
    {
        SCOPED_TRACE (rate);
        auto plugin = createAnotherInstance();
        ASSERT_NE (plugin, nullptr);
        auto& parameters = plugin->getParameters();
        // Found by name because the hosted IDs are hashes. It is switched on before prepareToPlay
        // so that preparation happens with the reverb enabled.
        const auto reverb = std::find_if (parameters.begin(), parameters.end(),
                                          [] (auto* p) { return p->getName (64) == "Reverb Enable"; });
        ASSERT_NE (reverb, parameters.end());
        (*reverb)->setValueNotifyingHost (1.0f);

        plugin->setPlayConfigDetails (0, 2, rate, 512);
        plugin->prepareToPlay (rate, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        float loudest = 0.0f;
        for (int block = 0; block < 8; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                for (int note : { 48, 55, 60, 64 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            buffer.clear();
            plugin->processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                loudest = std::max (loudest, buffer.getMagnitude (ch, 0, 512));
        }
        // Compared with exact zero, not a small threshold: output at these rates has to be
        // silence, although four notes were sent.
        EXPECT_EQ (loudest, 0.0f);
        plugin->releaseResources();
    }
}
} // namespace
