#pragma once

// The envelope view's picture of a modulation envelope: five corners (start, peak, end of decay,
// end of the sustain plateau, end of release) with their levels, and where the playing note is.
namespace EnvelopeShape
{
struct Corners
{
    double x[5] {};     // 0 at the left, 1 at the right of the drawing width
    double level[5] {}; // 0 at the bottom, 1 at the top
};

// Times are normalised parameter values 0..1; decay already carries its share of the minimum
// slope (0 for the attack-release envelopes, which then draw no decay).
Corners corners (double attack, double decay, double sustain, double release);

struct Marker
{
    bool visible = false;
    double x = 0.0;
    double level = 0.0;
};

// stage: 0 attack, 1 decay, 2 sustain, 3 release; any other stage shows no marker. value is the
// envelope's current level; releaseLevel the level its release started from.
Marker marker (const Corners& shape, int stage, double value, double releaseLevel);
} // namespace EnvelopeShape
