#include "processor/UserBankFile.h"

#include "processor/Utf8Text.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
// As many links in a row as the system itself follows before it gives up.
constexpr int kMaximumLinks = 40;

fs::path pathOf (const juce::File& file)
{
    return fs::u8path (file.getFullPathName().toStdString());
}

juce::File fileOf (const fs::path& path)
{
    return juce::File (juce::String::fromUTF8 (path.u8string().c_str()));
}

// The name a temporary file of the framework's takes beside target: a dot, the target's name
// without its extension, "_temp", a number in hex digits and the extension.
bool isTemporaryNameOf (const juce::String& name, const juce::File& target)
{
    const auto prefix = "." + target.getFileNameWithoutExtension() + "_temp";
    const auto extension = target.getFileExtension();

    if (! name.startsWith (prefix) || ! name.endsWith (extension))
        return false;

    const auto number = name.substring (prefix.length(), name.length() - extension.length());
    return number.isNotEmpty() && number.containsOnly ("0123456789abcdef");
}

bool writeWhole (const juce::File& file, const juce::String& text)
{
    juce::FileOutputStream out (file);

    if (! out.openedOk() || ! out.writeText (text, false, false, "\r\n"))
        return false;

    out.flush();
    return ! out.getStatus().failed();
}
} // namespace

juce::String UserBankFile::readText (const juce::File& bank)
{
    juce::MemoryBlock bytes;

    if (! bank.loadFileAsData (bytes))
        return {};

    // JSON holds no raw control character in a string, and a NUL not even as an escape: a file
    // with one is as unreadable as one with a raw tab.
    if (Utf8Text::holdsNul (bytes.getData(), bytes.getSize()))
        return {};

    return Utf8Text::decode (bytes.getData(), bytes.getSize());
}

juce::File UserBankFile::resolvedTarget (const juce::File& bank)
{
    auto path = pathOf (bank);
    std::error_code error;

    for (int hop = 0; hop < kMaximumLinks; ++hop)
    {
        if (! fs::is_symlink (fs::symlink_status (path, error)))
            return fileOf (path);

        const auto target = fs::read_symlink (path, error);

        if (error)
            return bank;

        path = target.is_absolute() ? target : path.parent_path() / target;
    }

    return bank;
}

bool UserBankFile::replace (const juce::File& bank, const juce::String& text)
{
    const auto target = resolvedTarget (bank);
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    const auto temporaryPath = pathOf (temporary.getFile());

    if (! writeWhole (temporary.getFile(), text))
        return false;

    std::error_code error;
    const auto targetStatus = fs::status (pathOf (target), error);

    if (! error && fs::exists (targetStatus))
    {
        fs::permissions (temporaryPath, targetStatus.permissions(), error);

        if (error)
            return false;
    }

    // A rename over the old file replaces it in one step: a reader sees the old text or the new,
    // never a missing or half-written bank. (The framework's move deletes the old file first.)
    fs::rename (temporaryPath, pathOf (target), error);
    return ! error;
}

void UserBankFile::removeLeftoverTemporaries (const juce::File& bank)
{
    const auto target = resolvedTarget (bank);

    // Hidden files are listed too: the temporary files begin with a dot.
    for (const auto& entry : juce::RangedDirectoryIterator (target.getParentDirectory(), false, "*", juce::File::findFiles))
    {
        const auto file = entry.getFile();

        if (isTemporaryNameOf (file.getFileName(), target))
            file.deleteFile();
    }
}
