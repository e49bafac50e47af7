#pragma once

#include <juce_core/juce_core.h>

// The ways a user preset file can exist and still not be readable, put in place for a test, and a
// way to tell afterwards whether anything touched what lies at the path.
namespace test
{
enum class BankDamage
{
    cutInHalf,        // a write that stopped half-way
    notJson,
    folderInItsPlace,
    noReadPermission
};

constexpr BankDamage kAllBankDamages[] { BankDamage::cutInHalf, BankDamage::notJson, BankDamage::folderInItsPlace,
                                         BankDamage::noReadPermission };

const char* describe (BankDamage damage);

// Replaces whatever is at file by the damage. False when this system cannot arrange it: a user
// who may read every file (root) still reads a file without read permission.
bool damageUserBank (const juce::File& file, BankDamage damage);

// What lies at the path: a file's permissions and bytes (read with its permissions lifted for the
// moment), or a folder's listing. Equal before and after means nothing was changed, moved or
// replaced.
juce::String fingerprint (const juce::File& path);

// Makes a folder read-only for its lifetime. stillWritable() is true when the folder can still be
// written to (root again), so a refused write cannot be arranged.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder (const juce::File& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder (const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator= (const ReadOnlyFolder&) = delete;

    bool stillWritable() const;

private:
    juce::File folder;
};
} // namespace test
