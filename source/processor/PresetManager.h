#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

class SynthAudioProcessor;

// Keeps the read-only system bank and the user's bank, and changes the sound from one preset to
// another without clicks: the processor fades to silence, the preset is applied while the audio
// block is locked out, and the processor fades back in.
//
// Everything runs on the message thread except restoreCurrentId(), getCurrentPresetId() and
// processorPrepared(), which the host may call from its own threads. Those only touch the few
// values guarded by stateLock; the message thread does the rest on its next tick.
class PresetManager : private juce::Timer
{
public:
    explicit PresetManager (SynthAudioProcessor& processorToControl);
    ~PresetManager() override;

    // Starts a click-free change to the entry at index; an index outside the list is ignored.
    void loadPreset (int index);

    // Any thread. Marks the preset of a restored plug-in state as current and drops a pending
    // change; no parameter is touched, since the restored state already holds the values.
    void restoreCurrentId (const juce::String& id);

    // Any thread. The id of the current preset, empty when there is none.
    juce::String getCurrentPresetId() const;

    // Any thread; the processor calls it at the end of prepareToPlay. Preparing resets the
    // processor's fade, so a change still waiting asks for the fade-out again.
    void processorPrepared();

    juce::var buildPresetData() const;

    // Any thread. True while a change waits for the sound to fade out before it applies.
    bool hasPendingPreset() const;

    // Each returns -1 or false when nothing was changed, and getLastUpdateFailure() says why; a
    // user file that exists but cannot be read as a bank is never overwritten. Each holds the
    // bank's lock against other programs from its read of the file to its replace, so a change
    // reported as done is never undone by another program's.
    int saveUserPreset (const juce::String& name);
    bool overwriteUserPreset (const juce::String& id, const juce::String& name);
    bool deleteUserPreset (const juce::String& id);

    enum class UpdateFailure
    {
        none,
        userBankUnreadable, // the file is there but could not be read; it was left alone
        fileNotWritten,     // the folder or the file could not be written
        presetNotFound,     // a system preset, or an id the user file does not hold
        bankBusy            // another program kept the bank locked for the whole wait
    };
    UpdateFailure getLastUpdateFailure() const noexcept { return lastUpdateFailure; }

    // What the last look at the user file found. A missing file is an empty bank, not an
    // unreadable one; an unreadable file lists no user presets.
    enum class UserBankState
    {
        readable,
        unreadable
    };
    UserBankState getUserBankState() const noexcept { return userBankState; }

    void reloadUserPresets();
    // The user file's presets; with wholeFile given, also the whole file, whose other members a
    // save writes back where they stand.
    bool readUserBank (juce::Array<juce::var>& bank, juce::var* wholeFile = nullptr) const;
    bool writeUserBank (const juce::Array<juce::var>& bank);
    juce::File getUserPresetFile() const;

    const juce::StringArray& getNames() const noexcept { return names; }
    const juce::StringArray& getIds() const noexcept { return ids; }
    int getSystemCount() const noexcept { return systemCount; }
    int getCurrentIndex() const noexcept { return currentIndex; }
    int indexOfId (const juce::String& id) const;

    // True when the current preset is a user preset; the editor sets it when the user picks,
    // saves or overwrites one, and reads it to open the browser on the user section.
    std::atomic<bool> currentIsUser { false };

private:
    void timerCallback() override;
    void applyPreset (const juce::var& preset);
    void listUserPresets (const juce::Array<juce::var>& bank, UserBankState state);
    bool writeBankFile (const juce::Array<juce::var>& bank, const juce::var& wholeFile = {}) const;
    void appendPresets (const juce::Array<juce::var>& bank);
    bool failUpdate (UpdateFailure failure);
    bool namesNoUserPreset (const juce::String& id) const; // empty, or a system preset's id
    juce::StringArray systemIds() const;
    juce::var buildUserPreset (const juce::String& id, const juce::String& name) const;

    // Reads the user bank with the bank locked, lets change edit it, and writes it back whole;
    // false with getLastUpdateFailure() set when anything stood in the way.
    bool changeUserBank (const std::function<UpdateFailure (juce::Array<juce::var>&)>& change);

    void takeRestoredId();
    void setCurrentIndex (int index);
    void stopTimerUnlessWorkArrived();

    // Guarded by stateLock: the preset waiting to be applied (void when none) and when it began.
    juce::var pendingPreset;
    double pendingSinceMs = 0.0;

    SynthAudioProcessor& processor;
    juce::Array<juce::var> presets;
    juce::StringArray names;
    juce::StringArray ids;
    int systemCount = 0;
    int currentIndex = -1;
    UserBankState userBankState = UserBankState::readable;
    UpdateFailure lastUpdateFailure = UpdateFailure::none;

    // Held for a few instructions only (swaps of strings and vars), never on the audio thread.
    mutable juce::SpinLock stateLock;
    juce::String currentId;    // guarded: what getCurrentPresetId reports
    juce::String restoredId;   // guarded: the id of a restored state, for the message thread
    bool restoreWaiting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
