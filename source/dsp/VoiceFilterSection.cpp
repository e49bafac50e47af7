#include "dsp/VoiceFilterSection.h"

#include <algorithm>

void VoiceFilterSection::prepare (double sampleRate)
{
    if (sampleRate <= 0.0)
        return;
    filter1.prepare (sampleRate);
    filter2.prepare (sampleRate);
    saturation1.prepare (sampleRate);
    saturation2.prepare (sampleRate);
}

void VoiceFilterSection::reset() noexcept
{
    filter1.reset();
    filter2.reset();
    saturation1.reset();
    saturation2.reset();
}

double VoiceFilterSection::process (double x, const Settings& s) noexcept
{
    const auto saturate1 = [this, &s] (double& sample)
    {
        saturation1.process (sample, VoiceFilter::effectiveDrive (s.filter1), s.saturationCurve1,
                             s.saturationCurveModulation1);
    };
    const auto saturate2 = [this, &s] (double& sample)
    {
        saturation2.process (sample, VoiceFilter::effectiveDrive (s.filter2), s.saturationCurve2,
                             s.saturationCurveModulation2);
    };

    switch (s.routing)
    {
        case filter1Only:
        {
            double y = filter1.process (x, s.filter1);
            saturate1 (y);
            return y;
        }
        case filter2Only:
        {
            double y = filter2.process (x, s.filter2);
            saturate2 (y);
            return y;
        }
        case parallel:
        {
            double first = filter1.process (x, s.filter1);
            double second = filter2.process (x, s.filter2);
            saturate1 (first);
            saturate2 (second);
            const double mix = std::clamp (s.mix + s.mixModulation, 0.0, 1.0);
            return (1.0 - mix) * first + mix * second;
        }
        case serial:
        {
            // Both filters first, then both saturations, so filter 2 hears filter 1 clean.
            double y = filter2.process (filter1.process (x, s.filter1), s.filter2);
            saturate1 (y);
            saturate2 (y);
            return y;
        }
        default:
            return x;
    }
}
