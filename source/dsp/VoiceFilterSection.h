#pragma once

#include "dsp/Saturation.h"
#include "dsp/VoiceFilter.h"

// The two filters of a voice with their saturation stages, wired in one of five routings.
class VoiceFilterSection
{
public:
    enum Routing
    {
        filter1Only = 0,
        filter2Only,
        parallel,
        serial,
        off
    };

    // One sample's settings: the two filters (filter 2 without accent), the two saturation curves
    // with their modulation sums (the drives are the filters' drives), routing and parallel mix.
    struct Settings
    {
        VoiceFilter::Settings filter1;
        VoiceFilter::Settings filter2;
        int saturationCurve1 = Saturation::warm;
        double saturationCurveModulation1 = 0.0;
        int saturationCurve2 = Saturation::warm;
        double saturationCurveModulation2 = 0.0;
        int routing = filter1Only;
        double mix = 0.5;                   // 0 filter 1 only, 1 filter 2 only (parallel routing)
        double mixModulation = 0.0;
    };

    // Sizes the comb lines and sets the follower rate; clears the filters (allocates).
    void prepare (double sampleRate);

    // Clears the filters and the saturation memories: note start and hard stop.
    void reset() noexcept;

    double process (double input, const Settings& settings) noexcept;

    // One sample of several sections (each in its own voice) at once, so their ladders can run
    // side by side. Writes outputs[0..count); count is at most kMaxLanes.
    static constexpr int kMaxLanes = VoiceFilter::kMaxLanes;
    static void processLanes (VoiceFilterSection* const* sections, const double* inputs,
                              const Settings* const* settings, int count, double* outputs) noexcept;

    VoiceFilter filter1;
    VoiceFilter filter2;
    Saturation saturation1;
    Saturation saturation2;

private:
    // processLanes where every lane runs filter 1 alone, and where every lane runs them in series.
    static void processFilter1Lanes (VoiceFilterSection* const* sections, const double* inputs,
                                     const Settings* const* settings, int count, double* outputs) noexcept;
    static void processSerialLanes (VoiceFilterSection* const* sections, const double* inputs,
                                    const Settings* const* settings, int count, double* outputs) noexcept;

    // Adds the saturation stage of filter 1 (second false) or filter 2 on sample to list.
    void addSaturationStage (bool second, const Settings& settings, double& sample, Saturation::Stage* list,
                             int& listCount) noexcept;

    // Filter 1 (second false) or filter 2 of every lane, on inputs, straight into outputs.
    static void runFilterOfEveryLane (bool second, VoiceFilterSection* const* sections, const double* inputs,
                                      const Settings* const* settings, int count, double* outputs) noexcept;
};
