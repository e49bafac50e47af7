// The character filters alone: how much one sample of one ladder costs when filters run side by
// side in groups of 1 to 16, driven by a saw chord.
//
//   morvala_ladder_bench [--type 9] [--seconds 2]
#include "dsp/CharacterFilter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace
{
double cpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1.0e-9;
}
} // namespace

int main (int argc, char** argv)
{
    int type = CharacterFilter::kLadder24;
    double seconds = 2.0;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp (argv[i], "--type") == 0) type = std::atoi (argv[i + 1]);
        if (std::strcmp (argv[i], "--seconds") == 0) seconds = std::atof (argv[i + 1]);
    }

    constexpr double rate = 48000.0;
    constexpr int numFilters = 16;
    const int samples = (int) (seconds * rate);
    for (int group = 1; group <= CharacterFilter::kMaxLanes; group *= 2)
    {
        std::vector<CharacterFilter> filters (numFilters);
        double phases[numFilters] {};
        double sink = 0.0;
        const double start = cpuSeconds();
        for (int n = 0; n < samples; ++n)
        {
            for (int first = 0; first < numFilters; first += group)
            {
                CharacterFilter* lanesOf[CharacterFilter::kMaxLanes];
                CharacterFilter::Lane lanes[CharacterFilter::kMaxLanes];
                double outputs[CharacterFilter::kMaxLanes];
                for (int l = 0; l < group; ++l)
                {
                    const int f = first + l;
                    phases[f] += (55.0 * std::pow (2.0, f / 4.0)) / rate;
                    phases[f] -= std::floor (phases[f]);
                    lanesOf[l] = &filters[(size_t) f];
                    lanes[l] = { 2.0 * phases[f] - 1.0, 900.0, 0.3, 0.4, 0.0, rate };
                }
                CharacterFilter::processLanes (lanesOf, lanes, group, type, outputs);
                for (int l = 0; l < group; ++l)
                    sink += outputs[l];
            }
        }
        const double cpu = cpuSeconds() - start;
        std::printf ("groups of %2d: %6.1f ns per filter sample, %5.2f %% of one core for 16 (checksum %g)\n", group,
                     1.0e9 * cpu / (samples * (double) numFilters), 100.0 * cpu / seconds, sink);
    }
    return 0;
}
