#include "editor/EnvelopeShape.h"

#include <algorithm>

namespace EnvelopeShape
{
namespace
{
// Every slope keeps a minimum width so an instant stage still shows; attack, decay and release
// share 78 % of the width, the sustain plateau takes the rest.
constexpr double kMinimumSlope = 0.06;
constexpr double kSlopesWidth = 0.78;
constexpr double kPlateauWidth = 0.22;
constexpr double kTiny = 0.00001;
} // namespace

Corners corners (double attack, double decay, double sustain, double release)
{
    const double rise = attack + kMinimumSlope;
    const double fall = release + kMinimumSlope;
    const double scale = kSlopesWidth / (rise + decay + fall);

    Corners c;
    c.x[0] = 0.0;
    c.x[1] = rise * scale;
    c.x[2] = c.x[1] + decay * scale;
    c.x[3] = c.x[2] + kPlateauWidth;
    c.x[4] = 1.0;
    const double levels[5] = { 0.0, 1.0, sustain, sustain, 0.0 };
    std::copy (levels, levels + 5, c.level);
    return c;
}

Marker marker (const Corners& shape, int stage, double value, double releaseLevel)
{
    if (stage < 0 || stage > 3)
        return {};

    const double sustain = shape.level[2];
    double progress = 0.5; // the middle of the plateau while sustaining
    if (stage == 0)
        progress = value;
    else if (stage == 1)
        progress = (1.0 - value) / std::max (1.0 - sustain, kTiny);
    else if (stage == 3)
        progress = 1.0 - value / std::max (releaseLevel, kTiny);
    progress = std::clamp (progress, 0.0, 1.0);

    Marker m;
    m.visible = true;
    m.x = shape.x[stage] + (shape.x[stage + 1] - shape.x[stage]) * progress;
    m.level = shape.level[stage] + (shape.level[stage + 1] - shape.level[stage]) * progress;
    return m;
}
} // namespace EnvelopeShape
