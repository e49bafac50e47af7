// The character filters alone: how much one sample of one ladder costs when filters run side by
// side in groups of 1 to 16, driven by a saw chord.
//
//   morvala_ladder_bench [--type 9] [--seconds 2] [--group 16] [--sweep 1] [--isa avx2]
//
// --group runs that group size only; --sweep 1 moves every cutoff on every sample, as a filter
// envelope does, so that the stage coefficients are made again each time; --isa narrows the
// vector code to avx2 or sse2 (or avx512), as the render benchmark's option does.
#include "dsp/CharacterFilter.h"
#include "dsp/VectorCode.h"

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
    int onlyGroup = 0;
    bool sweep = false;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp (argv[i], "--type") == 0) type = std::atoi (argv[i + 1]);
        if (std::strcmp (argv[i], "--seconds") == 0) seconds = std::atof (argv[i + 1]);
        if (std::strcmp (argv[i], "--group") == 0) onlyGroup = std::atoi (argv[i + 1]);
        if (std::strcmp (argv[i], "--sweep") == 0) sweep = std::atoi (argv[i + 1]) != 0;
        if (std::strcmp (argv[i], "--isa") == 0)
        {
            const char* isa = argv[i + 1];
            const bool known = std::strcmp (isa, "sse2") == 0 || std::strcmp (isa, "avx2") == 0
                               || std::strcmp (isa, "avx512") == 0;
            const auto code = std::strcmp (isa, "avx512") == 0 ? VectorCode::avx512
                              : std::strcmp (isa, "avx2") == 0  ? VectorCode::avx2
                                                                : VectorCode::baseline;
            if (! known || ! useVectorCode (code))
            {
                std::fprintf (stderr, "--isa %s: this processor runs sse2, avx2%s\n", isa,
                              runsOn (VectorCode::avx512) ? " and avx512" : "");
                return 1;
            }
        }
    }

    constexpr double rate = 48000.0;
    constexpr int numFilters = 16;
    const int samples = (int) (seconds * rate);

    // A chord of saws a quarter octave apart; the increments are worked out once, so that the
    // figures are the filters' own.
    double increments[numFilters];
    for (int f = 0; f < numFilters; ++f)
        increments[f] = 55.0 * std::pow (2.0, f / 4.0) / rate;
    for (int group = 1; group <= CharacterFilter::kMaxLanes; group *= 2)
    {
        if (onlyGroup != 0 && group != onlyGroup)
            continue;
        std::vector<CharacterFilter> filters (numFilters);
        double phases[numFilters] {};
        double sink = 0.0;
        const double start = cpuSeconds();
        for (int n = 0; n < samples; ++n)
        {
            // A fall from 3 kHz towards 300 Hz over a second, again and again.
            const double cutoff = sweep ? 300.0 + 2700.0 * (1.0 - (n % (int) rate) / rate) : 900.0;
            for (int first = 0; first < numFilters; first += group)
            {
                CharacterFilter* lanesOf[CharacterFilter::kMaxLanes];
                CharacterFilter::Lane lanes[CharacterFilter::kMaxLanes];
                double outputs[CharacterFilter::kMaxLanes];
                for (int l = 0; l < group; ++l)
                {
                    const int f = first + l;
                    phases[f] += increments[f];
                    phases[f] -= std::floor (phases[f]);
                    lanesOf[l] = &filters[(size_t) f];
                    lanes[l] = { 2.0 * phases[f] - 1.0, cutoff, 0.3, 0.4, 0.0, rate };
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
