#pragma once

// A test may start its own binary again as another program, with a flag as the first argument
// naming the role the child plays (a second program at the user bank, say). A file that defines a
// role registers it from a static initialiser; the test binary's main runs it in place of the tests.
namespace test
{
using ChildRole = int (*) (int argc, char** argv);

// Returns true, so that a static initialiser can call it.
bool registerChildRole (const char* flag, ChildRole role);

// The role argv[1] names, or nullptr when the binary is to run its tests.
ChildRole childRoleFor (int argc, char** argv);
} // namespace test
