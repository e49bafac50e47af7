// Runs every unit test with JUCE initialised and with HOME and XDG_CONFIG_HOME pointing at a
// fresh temporary folder, so no test reads or writes a user's presets or settings.
#include "support/ChildRoles.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
struct RegisteredRole
{
    const char* flag;
    test::ChildRole role;
};

// Filled by static initialisers, before main; a few roles at most.
std::vector<RegisteredRole>& registeredRoles()
{
    static std::vector<RegisteredRole> roles;
    return roles;
}

std::filesystem::path makePrivateHome()
{
    auto base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "morvala-tests-XXXXXX").string();
    if (mkdtemp (pattern.data()) == nullptr)
        std::abort();
    return pattern;
}
} // namespace

bool test::registerChildRole (const char* flag, ChildRole role)
{
    registeredRoles().push_back ({ flag, role });
    return true;
}

test::ChildRole test::childRoleFor (int argc, char** argv)
{
    for (const auto& registered : registeredRoles())
        if (argc > 1 && std::string (argv[1]) == registered.flag)
            return registered.role;

    return nullptr;
}

int main (int argc, char** argv)
{
    // The binary started again by a test, as another program.
    if (const auto role = test::childRoleFor (argc, argv))
        return role (argc, argv);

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
