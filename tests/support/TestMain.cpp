// Runs every unit test with JUCE initialised and with HOME and XDG_CONFIG_HOME pointing at a
// fresh temporary folder, so no test reads or writes a user's presets or settings.
#include "support/UserBankWorker.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
std::filesystem::path makePrivateHome()
{
    auto base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "morvala-tests-XXXXXX").string();
    if (mkdtemp (pattern.data()) == nullptr)
        std::abort();
    return pattern;
}
} // namespace

int main (int argc, char** argv)
{
    // The binary started again by a test, as another program at the user bank.
    if (argc > 1 && std::string (argv[1]) == test::kUserBankWorkerFlag)
        return test::runUserBankWorker (argc, argv);

    if (argc > 1 && std::string (argv[1]) == test::kHoldUserBankLockFlag)
        return test::holdUserBankLock (argc, argv);

    const auto home = makePrivateHome();
    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv ("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);

    testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return result;
}
