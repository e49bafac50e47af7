// Compiled into the standalone application alone. The framework's application reads its settings
// file before it creates the plug-in, so the check runs as the program is loaded, before main.
#include "processor/StandaloneSettings.h"

namespace
{
[[maybe_unused]] const bool settingsChecked = StandaloneSettings::setAsideIfUnreadable (StandaloneSettings::file());
} // namespace
