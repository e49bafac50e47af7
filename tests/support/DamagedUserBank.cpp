/*
 * Puts a broken user preset file, or a folder that refuses writes, on disk for a test and
 * describes what lies at a path so it can be compared later. Damage is arranged through JUCE's
 * file calls plus POSIX permission bits. Because root is not held back by those bits, the code
 * tries the real access afterwards and reports when the damage has no effect.
 */
#include "support/DamagedUserBank.h"

#include <sys/stat.h>

namespace
{
constexpr mode_t kNoPermissions = 0;
constexpr mode_t kOwnerRead = S_IRUSR;
// Mode 0555: the execute bits stay so that files inside can still be reached by path; only
// creating, renaming and deleting entries is refused.
constexpr mode_t kReadOnlyFolder = S_IRUSR | S_IXUSR | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH;
constexpr mode_t kWritableFolder = kReadOnlyFolder | S_IWUSR;

constexpr const char* kCompleteBank = "{ \"presets\": [ { \"id\": \"abcd1234\", \"name\": \"Mine\", \"parameters\": {} } ] }";

mode_t permissionsOf (const juce::File& path)
{
    struct stat info {};
    // The mask drops the file type bits and keeps the permissions, so 0100644 becomes 0644. A path
    // that cannot be examined gives 0.
    return stat (path.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode & 07777 : 0;
}

void setPermissions (const juce::File& path, mode_t mode)
{
    chmod (path.getFullPathName().toRawUTF8(), mode);
}
} // namespace

const char* test::describe (BankDamage damage)
{
    switch (damage)
    {
        case BankDamage::cutInHalf:        return "cut in half";
        case BankDamage::notJson:          return "not JSON";
        case BankDamage::folderInItsPlace: return "a folder in its place";
        case BankDamage::noReadPermission: return "no read permission";
    }
    return "";
}

bool test::damageUserBank (const juce::File& file, BankDamage damage)
{
    // An earlier damage may have left a folder here, which would keep a file from being written at
    // the same path.
    file.deleteRecursively();
    if (file.getParentDirectory().createDirectory().failed())
        return false;

    const juce::String complete (kCompleteBank);
    switch (damage)
    {
        case BankDamage::cutInHalf:
            // 36 of the 73 characters remain, so the text stops at the quote that opens "name",
            // with its brackets still open.
            return file.replaceWithText (complete.substring (0, complete.length() / 2));
        case BankDamage::notJson:
            return file.replaceWithText ("Morvala user presets, kept by hand");
        case BankDamage::folderInItsPlace:
            // The file inside gives the folder a listing, so its loss or renaming changes the
            // fingerprint.
            return file.createDirectory().wasOk() && file.getChildFile ("kept.txt").replaceWithText ("mine");
        case BankDamage::noReadPermission:
            if (! file.replaceWithText (complete))
                return false;
            setPermissions (file, kNoPermissions);
            return ! juce::FileInputStream (file).openedOk();
    }
    return false;
}

juce::String test::fingerprint (const juce::File& path)
{
    if (path.isDirectory())
    {
        juce::StringArray names;
        for (const auto& child : path.findChildFiles (juce::File::findFilesAndDirectories, true))
            names.add (child.getRelativePathFrom (path));
        // Directory iteration has no fixed order; sorting makes two listings of an unchanged
        // folder equal.
        names.sort (false);
        return "folder: " + names.joinIntoString (", ");
    }

    if (! path.existsAsFile())
        return "nothing";

    const auto mode = permissionsOf (path);
    // The mode was read before this change, so the result shows the original one, in hexadecimal:
    // 0644 appears as 1a4.
    setPermissions (path, mode | kOwnerRead);
    juce::MemoryBlock bytes;
    path.loadFileAsData (bytes);
    setPermissions (path, mode);
    return juce::String::toHexString ((int) mode) + ": " + bytes.toBase64Encoding();
}

test::ReadOnlyFolder::ReadOnlyFolder (const juce::File& folderToProtect) : folder (folderToProtect)
{
    setPermissions (folder, kReadOnlyFolder);
}

test::ReadOnlyFolder::~ReadOnlyFolder()
{
    setPermissions (folder, kWritableFolder);
}

bool test::ReadOnlyFolder::stillWritable() const
{
    // Creates a real file, since the mode bits would not reveal that root may write anyway, and
    // removes it again to leave the listing as it was.
    const auto probe = folder.getChildFile ("write-probe");
    const bool written = probe.create().wasOk();
    probe.deleteFile();
    return written;
}
