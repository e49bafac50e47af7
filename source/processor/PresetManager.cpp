#include "processor/PresetManager.h"

#include "BinaryData.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetBankJson.h"
#include "processor/PresetIds.h"
#include "processor/PresetNames.h"
#include "processor/StoredValues.h"
#include "processor/UserBankFile.h"
#include "processor/UserBankLock.h"

#include <utility>

namespace
{
// How often a waiting change looks for the processor's silence.
constexpr int kTickMs = 2;

// A prepared processor that has not reached silence by then is not running blocks (the host
// stopped calling it without releasing it), so the change is applied without the fade.
constexpr double kStallTimeoutMs = 200.0;

// How long a change waits for another program that is changing the bank. That program holds it
// for one read and write, a fraction of a second even for thousands of presets.
constexpr int kBankLockWaitMs = 2000;

constexpr int kPresetVersion = 2;

const juce::Identifier kIdKey { "id" };
const juce::Identifier kNameKey { "name" };
const juce::Identifier kDescriptionKey { "description" };
const juce::Identifier kVersionKey { "version" };
const juce::Identifier kParametersKey { "parameters" };
const juce::Identifier kPresetsKey { "presets" };

const char* const kUserDescription = "User preset";

// Releases the processor's block lock on every way out of the scope that took it.
struct ProcessingLockRelease
{
    std::atomic<int>& lock;
    ~ProcessingLockRelease() { lock.store (0); }
};

// The file to write: the one read, with its presets replaced in place and every other member kept
// where it stands, or a new one with the presets alone.
juce::var makeBankObject (const juce::Array<juce::var>& bank, juce::var file)
{
    if (file.getDynamicObject() == nullptr)
        file = new juce::DynamicObject();

    file.getDynamicObject()->setProperty (kPresetsKey, juce::var (bank));
    return file;
}

// The preset list of a parsed bank file; nullptr when the file holds no bank.
const juce::Array<juce::var>* presetsOf (const juce::var& bank)
{
    return bank.getDynamicObject() != nullptr ? bank.getProperty (kPresetsKey, {}).getArray() : nullptr;
}

} // namespace

PresetManager::PresetManager (SynthAudioProcessor& processorToControl)
    : processor (processorToControl)
{
    const juce::String systemText (juce::CharPointer_UTF8 (BinaryData::synth_presets_system_json),
                                   static_cast<size_t> (BinaryData::synth_presets_system_jsonSize));
    const auto systemBank = PresetBankJson::parse (systemText);

    if (const auto* list = presetsOf (systemBank))
        appendPresets (*list);

    systemCount = presets.size();

    reloadUserPresets();
}

PresetManager::~PresetManager()
{
    stopTimer();
}

//==============================================================================
void PresetManager::loadPreset (int index)
{
    takeRestoredId();

    if (! juce::isPositiveAndBelow (index, presets.size()))
        return;

    setCurrentIndex (index);

    // The entries are never changed in place, so sharing the record with the list is a copy.
    juce::var preset = presets.getReference (index);

    {
        const juce::SpinLock::ScopedLockType lock (stateLock);

        // A change that is already waiting keeps its start time, so clicking through presets
        // cannot postpone the stall fallback for ever.
        if (pendingPreset.isVoid())
            pendingSinceMs = juce::Time::getMillisecondCounterHiRes();

        std::swap (pendingPreset, preset);
    }

    processor.beginPresetTransition();
    timerCallback();

    if (hasPendingPreset())
        startTimer (kTickMs);
}

void PresetManager::timerCallback()
{
    takeRestoredId();

    bool pending = false;
    double pendingSince = 0.0;

    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        pending = ! pendingPreset.isVoid();
        pendingSince = pendingSinceMs;
    }

    if (! pending)
    {
        stopTimerUnlessWorkArrived();
        return;
    }

    const bool stalled = juce::Time::getMillisecondCounterHiRes() - pendingSince >= kStallTimeoutMs;

    if (! processor.isPresetTransitionSilent() && ! stalled)
        return;

    int expected = 0;

    if (! processor.processingLock.compare_exchange_strong (expected, 1))
        return;

    const ProcessingLockRelease release { processor.processingLock };

    // The host may have prepared the processor on another thread between the look and the lock;
    // prepared, it sounds again until the fade-out that preparing asked for anew.
    if (! processor.isPresetTransitionSilent() && ! stalled)
        return;

    juce::var preset;

    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        std::swap (preset, pendingPreset);
    }

    // A void preset here was cancelled by a restored state, which already asked for the fade-in.
    if (! preset.isVoid())
    {
        applyPreset (preset);
        processor.finishPresetTransition();
    }

    stopTimerUnlessWorkArrived();
}

void PresetManager::applyPreset (const juce::var& preset)
{
    auto* values = preset.getProperty (kParametersKey, {}).getDynamicObject();

    if (values == nullptr)
        return;

    const bool keepArp = processor.arpLocked.load();

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr)
            continue;

        const auto& id = ranged->getParameterID();

        if (keepArp && SynthAudioProcessor::isArpParameterId (id))
            continue;

        const juce::Identifier key (id);
        float target = ranged->getDefaultValue();

        // Values outside the range (hand-edited files, older banks) land on its nearest end; one
        // that holds no number counts as missing.
        if (const auto stored = storedvalues::parameterValueIn (values->getProperty (key), *ranged))
            target = ranged->convertTo0to1 (*stored);

        if (! (target == ranged->getValue()))
            ranged->setValueNotifyingHost (target);
    }

    processor.resetPerformanceForPreset();
}

//==============================================================================
void PresetManager::restoreCurrentId (const juce::String& id)
{
    juce::String recorded (id);
    juce::String shownId (id);
    juce::var dropped;

    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        std::swap (restoredId, recorded);
        std::swap (currentId, shownId);
        std::swap (dropped, pendingPreset);
        restoreWaiting = true;
    }

    // The strings and the dropped preset are released here, outside the lock.
    if (! dropped.isVoid())
        processor.cancelPresetTransition();

    // Without a message loop there is no other thread to hand the rest to.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr
        || juce::MessageManager::existsAndIsCurrentThread())
        takeRestoredId();
    else
        startTimer (kTickMs);
}

void PresetManager::takeRestoredId()
{
    juce::String id;

    {
        const juce::SpinLock::ScopedLockType lock (stateLock);

        if (! restoreWaiting)
            return;

        restoreWaiting = false;
        std::swap (id, restoredId);
    }

    const int index = indexOfId (id);
    currentIsUser = index >= systemCount;
    setCurrentIndex (index);
}

juce::String PresetManager::getCurrentPresetId() const
{
    const juce::SpinLock::ScopedLockType lock (stateLock);
    return currentId;
}

void PresetManager::setCurrentIndex (int index)
{
    currentIndex = index;
    juce::String id = juce::isPositiveAndBelow (index, ids.size()) ? ids[index] : juce::String();

    const juce::SpinLock::ScopedLockType lock (stateLock);

    // A state restored since the message thread last looked wins: it is the newer event.
    if (! restoreWaiting)
        std::swap (currentId, id);
}

void PresetManager::processorPrepared()
{
    if (hasPendingPreset())
        processor.beginPresetTransition();
}

bool PresetManager::hasPendingPreset() const
{
    const juce::SpinLock::ScopedLockType lock (stateLock);
    return ! pendingPreset.isVoid();
}

void PresetManager::stopTimerUnlessWorkArrived()
{
    stopTimer();

    // Another thread may have queued work and started the timer just before it was stopped.
    bool moreToDo = false;

    {
        const juce::SpinLock::ScopedLockType lock (stateLock);
        moreToDo = restoreWaiting || ! pendingPreset.isVoid();
    }

    if (moreToDo)
        startTimer (kTickMs);
}

int PresetManager::indexOfId (const juce::String& id) const
{
    return id.isEmpty() ? -1 : ids.indexOf (id);
}

//==============================================================================
juce::var PresetManager::buildPresetData() const
{
    auto* values = new juce::DynamicObject();

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (auto* raw = processor.apvts.getRawParameterValue (ranged->getParameterID()))
                values->setProperty (juce::Identifier (ranged->getParameterID()),
                                     static_cast<double> (raw->load()));

    auto* record = new juce::DynamicObject();
    record->setProperty (kVersionKey, kPresetVersion);
    record->setProperty (kParametersKey, juce::var (values));
    return juce::var (record);
}

juce::var PresetManager::buildUserPreset (const juce::String& id, const juce::String& name) const
{
    auto record = buildPresetData();
    auto* object = record.getDynamicObject();
    object->setProperty (kIdKey, id);
    object->setProperty (kNameKey, name);
    object->setProperty (kDescriptionKey, kUserDescription);
    return record;
}

int PresetManager::saveUserPreset (const juce::String& name)
{
    juce::String id;

    const bool saved = changeUserBank ([&] (juce::Array<juce::var>& bank) {
        // The bank as it is now, which another program may have added to since it was listed.
        id = PresetIds::makeNew (bank, systemIds());
        bank.add (buildUserPreset (id, name));
        return UpdateFailure::none;
    });

    if (! saved)
        return -1;

    const int index = indexOfId (id);
    setCurrentIndex (index);
    return index;
}

bool PresetManager::overwriteUserPreset (const juce::String& id, const juce::String& name)
{
    if (namesNoUserPreset (id))
        return failUpdate (UpdateFailure::presetNotFound);

    return changeUserBank ([&] (juce::Array<juce::var>& bank) {
        for (auto& entry : bank)
        {
            if (entry.getProperty (kIdKey, {}).toString() == id)
            {
                entry = buildUserPreset (id, name);
                return UpdateFailure::none;
            }
        }

        return UpdateFailure::presetNotFound;
    });
}

bool PresetManager::deleteUserPreset (const juce::String& id)
{
    if (namesNoUserPreset (id))
        return failUpdate (UpdateFailure::presetNotFound);

    return changeUserBank ([&] (juce::Array<juce::var>& bank) {
        for (int i = 0; i < bank.size(); ++i)
        {
            if (bank.getReference (i).getProperty (kIdKey, {}).toString() == id)
            {
                bank.remove (i);
                return UpdateFailure::none;
            }
        }

        return UpdateFailure::presetNotFound;
    });
}

bool PresetManager::namesNoUserPreset (const juce::String& id) const
{
    return id.isEmpty() || juce::isPositiveAndBelow (ids.indexOf (id), systemCount);
}

juce::StringArray PresetManager::systemIds() const
{
    return juce::StringArray (ids.begin(), systemCount);
}

bool PresetManager::changeUserBank (const std::function<UpdateFailure (juce::Array<juce::var>&)>& change)
{
    takeRestoredId();
    lastUpdateFailure = UpdateFailure::none;

    const auto file = getUserPresetFile();

    if (file.getParentDirectory().createDirectory().failed())
        return failUpdate (UpdateFailure::fileNotWritten);

    // From the read to the replace, so a change another program makes meanwhile is never lost.
    const UserBankLock lock (file, kBankLockWaitMs);

    if (lock.getState() == UserBankLock::State::busy)
        return failUpdate (UpdateFailure::bankBusy);

    if (lock.getState() == UserBankLock::State::unavailable)
        return failUpdate (UpdateFailure::fileNotWritten);

    juce::Array<juce::var> bank;
    juce::var wholeFile;

    if (! readUserBank (bank, &wholeFile))
        return failUpdate (UpdateFailure::userBankUnreadable);

    const auto failure = change (bank);

    if (failure != UpdateFailure::none)
        return failUpdate (failure);

    // No other program can be half-way through a save now, so what is left was left by a kill.
    UserBankFile::removeLeftoverTemporaries (file);

    if (! writeBankFile (bank, wholeFile))
        return failUpdate (UpdateFailure::fileNotWritten);

    // The bank just written is the file as it stands while the lock is held: no need to read it
    // again, which would take as long as the write itself.
    listUserPresets (bank, UserBankState::readable);
    return true;
}

bool PresetManager::failUpdate (UpdateFailure failure)
{
    lastUpdateFailure = failure;
    return false;
}

//==============================================================================
void PresetManager::reloadUserPresets()
{
    juce::Array<juce::var> bank;
    const bool readable = readUserBank (bank);
    listUserPresets (bank, readable ? UserBankState::readable : UserBankState::unreadable);
}

void PresetManager::listUserPresets (const juce::Array<juce::var>& bank, UserBankState state)
{
    takeRestoredId();

    const auto remembered = juce::isPositiveAndBelow (currentIndex, ids.size()) ? ids[currentIndex]
                                                                              : juce::String();

    const int userCount = presets.size() - systemCount;
    presets.removeRange (systemCount, userCount);
    names.removeRange (systemCount, userCount);
    ids.removeRange (systemCount, userCount);

    appendPresets (bank);
    userBankState = state;
    setCurrentIndex (indexOfId (remembered));
}

void PresetManager::appendPresets (const juce::Array<juce::var>& bank)
{
    for (const auto& entry : bank)
    {
        presets.add (entry);
        names.add (PresetNames::listed (entry.getProperty (kNameKey, {})));
        ids.add (entry.getProperty (kIdKey, {}).toString());
    }
}

bool PresetManager::readUserBank (juce::Array<juce::var>& bank, juce::var* wholeFile) const
{
    const auto file = getUserPresetFile();

    // Anything at the path that is not a readable bank (a folder, a damaged file, one this user
    // may not read, which reads as empty text) is refused, so it is never replaced by a bank that
    // lacks the user's presets.
    if (! file.exists())
        return true;

    const auto parsed = PresetBankJson::parse (UserBankFile::readText (file));
    const auto* list = presetsOf (parsed);

    if (list == nullptr)
        return false;

    bank = *list;
    PresetIds::giveEachItsOwn (bank, systemIds());

    if (wholeFile != nullptr)
        *wholeFile = parsed;

    return true;
}

bool PresetManager::writeUserBank (const juce::Array<juce::var>& bank)
{
    if (! writeBankFile (bank))
        return false;

    reloadUserPresets();
    return true;
}

bool PresetManager::writeBankFile (const juce::Array<juce::var>& bank, const juce::var& wholeFile) const
{
    const auto file = getUserPresetFile();

    if (file.getParentDirectory().createDirectory().failed())
        return false;

    // A bank that would not read back as itself is not written at all.
    const auto text = PresetBankJson::toText (makeBankObject (bank, wholeFile));
    return text.has_value() && UserBankFile::replace (file, *text);
}

juce::File PresetManager::getUserPresetFile() const
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("VantrelAudio")
        .getChildFile ("Morvala")
        .getChildFile ("synth_presets_user.json");
}
