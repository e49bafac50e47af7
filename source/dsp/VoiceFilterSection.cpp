/*
 * Runs one sample of the two filters and their saturations for a batch of voices, and the
 * single-voice call is a batch of one. When every lane shares the filter 1 routing or the serial
 * one, the filters work directly on the lanes' arrays. Otherwise each filter position gathers the
 * lanes that need it, filter 1 before filter 2 because serial lanes feed one into the other.
 * Saturation follows in up to two rounds on the filtered samples, and the routing then picks or
 * mixes the output.
 */
#include "dsp/VoiceFilterSection.h"

#include <algorithm>

void VoiceFilterSection::prepare (double sampleRate)
{
    // A rate of 0 or below leaves all four stages as they were, so filters and saturations cannot
    // end up on different rates.
    if (sampleRate <= 0.0)
        return;
    filter1.prepare (sampleRate);
    filter2.prepare (sampleRate);
    saturation1.prepare (sampleRate);
    saturation2.prepare (sampleRate);
}

void VoiceFilterSection::reset() noexcept
{
    // All four are cleared whatever the routing, since the routing arrives only with each sample
    // and a later one may bring in a stage that is idle now.
    filter1.reset();
    filter2.reset();
    saturation1.reset();
    saturation2.reset();
}

double VoiceFilterSection::process (double x, const Settings& s) noexcept
{
    // The addresses of these locals serve as arrays of length one.
    VoiceFilterSection* self = this;
    const Settings* settings = &s;
    double output = 0.0;
    processLanes (&self, &x, &settings, 1, &output);
    return output;
}

namespace
{
// The filters of one position (filter 1 or 2) that run this sample, with their inputs.
struct FilterLanes
{
    // Entries are packed in the order of adding, so an index here is not a lane number; section
    // maps it back. With lanes 0 and 2 added, section holds 0 and 2, and the second output goes to
    // slot 2.
    VoiceFilter* filters[VoiceFilterSection::kMaxLanes];
    double inputs[VoiceFilterSection::kMaxLanes];
    const VoiceFilter::Settings* settings[VoiceFilterSection::kMaxLanes];
    int section[VoiceFilterSection::kMaxLanes];
    int count = 0;

    // The input is copied, but filter and settings are kept by address and must outlive process.
    // There is no bounds check: a caller adds each lane at most once.
    void add (VoiceFilter& filter, double input, const VoiceFilter::Settings& filterSettings, int sectionIndex) noexcept
    {
        filters[count] = &filter;
        inputs[count] = input;
        settings[count] = &filterSettings;
        section[count++] = sectionIndex;
    }

    // Runs them and writes each output to its section's slot.
    void process (double* outputsBySection) noexcept
    {
        // With no lanes the output slots stay unwritten, so a caller may read only the slots of
        // lanes it added.
        if (count == 0)
            return;
        double outputs[VoiceFilterSection::kMaxLanes];
        VoiceFilter::processLanes (filters, inputs, settings, count, outputs);
        for (int i = 0; i < count; ++i)
            outputsBySection[section[i]] = outputs[i];
    }
};
} // namespace

void VoiceFilterSection::processLanes (VoiceFilterSection* const* sections, const double* inputs,
                                       const Settings* const* settings, int count, double* outputs) noexcept
{
    // Most patches run filter 1 alone in every voice, and many run both in series: then each
    // filter's lanes are the sections' own, in order.
    bool allFilter1Only = true;
    bool allSerial = true;
    for (int lane = 0; lane < count; ++lane)
    {
        allFilter1Only = allFilter1Only && settings[lane]->routing == filter1Only;
        allSerial = allSerial && settings[lane]->routing == serial;
    }
    if (allFilter1Only)
    {
        processFilter1Lanes (sections, inputs, settings, count, outputs);
        return;
    }
    if (allSerial)
    {
        processSerialLanes (sections, inputs, settings, count, outputs);
        return;
    }

    // Each routing reads only the outputs its filters wrote, so the arrays need no clearing first
    // (which the compiler does with a slow string store, on every sample).
    double first[kMaxLanes];
    double second[kMaxLanes];

    // Serial lanes belong here too, as their filter 1 output becomes filter 2's input.
    FilterLanes filter1Lanes;
    for (int lane = 0; lane < count; ++lane)
    {
        const int routing = settings[lane]->routing;
        if (routing == filter1Only || routing == parallel || routing == serial)
            filter1Lanes.add (sections[lane]->filter1, inputs[lane], settings[lane]->filter1, lane);
    }
    // This must run before filter 2's lanes are gathered, because add copies first[lane] by value.
    filter1Lanes.process (first);

    FilterLanes filter2Lanes;
    for (int lane = 0; lane < count; ++lane)
    {
        const int routing = settings[lane]->routing;
        if (routing == filter2Only || routing == parallel)
            filter2Lanes.add (sections[lane]->filter2, inputs[lane], settings[lane]->filter2, lane);
        else if (routing == serial)
            filter2Lanes.add (sections[lane]->filter2, first[lane], settings[lane]->filter2, lane);
    }
    filter2Lanes.process (second);

    // The saturation stages of all lanes together; in the serial routing filter 2's stage works on
    // what filter 1's left, so it runs in a second round.
    Saturation::Stage stages[Saturation::kMaxStages];
    int numStages = 0;
    Saturation::Stage laterStages[kMaxLanes];
    // Only serial lanes queue here, one call per lane, while a parallel lane queues twice in the
    // first list.
    int numLaterStages = 0;
    for (int lane = 0; lane < count; ++lane)
    {
        auto& section = *sections[lane];
        const auto& s = *settings[lane];
        const auto addStage1 = [&] (double& sample, Saturation::Stage* list, int& listCount)
        { section.addSaturationStage (false, s, sample, list, listCount); };
        const auto addStage2 = [&] (double& sample, Saturation::Stage* list, int& listCount)
        { section.addSaturationStage (true, s, sample, list, listCount); };
        switch (s.routing)
        {
            case filter1Only: addStage1 (first[lane], stages, numStages); break;
            case filter2Only: addStage2 (second[lane], stages, numStages); break;
            case parallel:
                // The two stages work on separate samples, so they can share a round.
                addStage1 (first[lane], stages, numStages);
                addStage2 (second[lane], stages, numStages);
                break;
            case serial:
                // Both filters first, then both saturations, so filter 2 hears filter 1 clean.
                addStage1 (second[lane], stages, numStages);
                addStage2 (second[lane], laterStages, numLaterStages);
                break;
            // With the routing off, or any unknown value, no filter runs and no saturation is
            // queued; the filters keep their memories as they are.
            default: break;
        }
    }
    // The order matters for serial lanes: both rounds work on the same second[lane].
    Saturation::processStages (stages, numStages);
    Saturation::processStages (laterStages, numLaterStages);

    for (int lane = 0; lane < count; ++lane)
    {
        const auto& s = *settings[lane];
        switch (s.routing)
        {
            case filter1Only: outputs[lane] = first[lane]; break;
            case filter2Only:
            case serial: outputs[lane] = second[lane]; break;
            case parallel:
            {
                // Clamping the sum keeps both weights within 0..1 and adding up to 1. A mix of 0.5
                // with modulation 0.25 gives 0.75, so the output is a quarter of filter 1 plus
                // three quarters of filter 2.
                const double mix = std::clamp (s.mix + s.mixModulation, 0.0, 1.0);
                outputs[lane] = (1.0 - mix) * first[lane] + mix * second[lane];
                break;
            }
            default: outputs[lane] = inputs[lane]; break;
        }
    }
}

// The drive comes from the filter's own settings, already summed and clamped, whereas the curve
// and its modulation are handed on separately. The sample goes in by reference, and callers read
// the result from that same slot after processStages.
void VoiceFilterSection::addSaturationStage (bool second, const Settings& s, double& sample, Saturation::Stage* list,
                                             int& listCount) noexcept
{
    if (second)
        saturation2.addStage (sample, VoiceFilter::effectiveDrive (s.filter2), s.saturationCurve2,
                              s.saturationCurveModulation2, list, listCount);
    else
        saturation1.addStage (sample, VoiceFilter::effectiveDrive (s.filter1), s.saturationCurve1,
                              s.saturationCurveModulation1, list, listCount);
}

// Lane numbers and array positions agree here because no lane is left out, so outputs needs no
// mapping back. Inputs and outputs are separate arrays in both callers' hands only as far as they
// pass them so; the serial path uses a scratch array between its two calls.
void VoiceFilterSection::runFilterOfEveryLane (bool second, VoiceFilterSection* const* sections, const double* inputs,
                                               const Settings* const* settings, int count, double* outputs) noexcept
{
    VoiceFilter* filters[kMaxLanes];
    const VoiceFilter::Settings* filterSettings[kMaxLanes];
    for (int lane = 0; lane < count; ++lane)
    {
        filters[lane] = second ? &sections[lane]->filter2 : &sections[lane]->filter1;
        filterSettings[lane] = second ? &settings[lane]->filter2 : &settings[lane]->filter1;
    }
    VoiceFilter::processLanes (filters, inputs, filterSettings, count, outputs);
}

void VoiceFilterSection::processFilter1Lanes (VoiceFilterSection* const* sections, const double* inputs,
                                              const Settings* const* settings, int count, double* outputs) noexcept
{
    // The filter writes into outputs first, and the saturation then works on those same slots.
    runFilterOfEveryLane (false, sections, inputs, settings, count, outputs);

    Saturation::Stage stages[Saturation::kMaxStages];
    int numStages = 0;
    for (int lane = 0; lane < count; ++lane)
        sections[lane]->addSaturationStage (false, *settings[lane], outputs[lane], stages, numStages);
    Saturation::processStages (stages, numStages);
}

void VoiceFilterSection::processSerialLanes (VoiceFilterSection* const* sections, const double* inputs,
                                             const Settings* const* settings, int count, double* outputs) noexcept
{
    double first[kMaxLanes];
    // Filter 2 reads what this call leaves in first, so the two calls cannot be swapped or merged.
    runFilterOfEveryLane (false, sections, inputs, settings, count, first);
    runFilterOfEveryLane (true, sections, first, settings, count, outputs);

    // As in processLanes: both saturations work on filter 2's output, filter 2's on what filter
    // 1's left.
    Saturation::Stage stages[kMaxLanes];
    int numStages = 0;
    Saturation::Stage laterStages[kMaxLanes];
    int numLaterStages = 0;
    for (int lane = 0; lane < count; ++lane)
    {
        // Both stages refer to the same outputs[lane], hence the two lists: filter 2's stage needs
        // the finished result of filter 1's.
        sections[lane]->addSaturationStage (false, *settings[lane], outputs[lane], stages, numStages);
        sections[lane]->addSaturationStage (true, *settings[lane], outputs[lane], laterStages, numLaterStages);
    }
    Saturation::processStages (stages, numStages);
    Saturation::processStages (laterStages, numLaterStages);
}
