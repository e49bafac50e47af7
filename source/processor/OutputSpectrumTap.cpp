/*
 * Copies the first two output channels into a lock-free ring buffer for the display, doing nothing
 * while the tap is switched off.
 */
#include "processor/OutputSpectrumTap.h"

#include <algorithm>

void OutputSpectrumTap::push (const juce::AudioBuffer<float>& buffer)
{
    if (! enabled.load (std::memory_order_relaxed))
        return;

    // When the reader falls behind, the samples that do not fit are dropped, so the writer never
    // waits.
    const int n = std::min (buffer.getNumSamples(), fifo.getFreeSpace());
    if (n <= 0)
        return;

    const int numChannels = buffer.getNumChannels();
    const float* left = numChannels > 0 ? buffer.getReadPointer (0) : nullptr;
    // Mono picks channel 0 again, stereo picks channel 1.
    const float* right = numChannels > 0 ? buffer.getReadPointer (std::min (numChannels, 2) - 1) : nullptr;

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToWrite (n, start1, size1, start2, size2);

    auto copyRegion = [&] (int destination, int count, int sourceOffset)
    {
        if (count <= 0)
            return;
        if (left == nullptr)
        {
            std::fill_n (samples[0] + destination, count, 0.0f);
            std::fill_n (samples[1] + destination, count, 0.0f);
            return;
        }
        std::copy_n (left + sourceOffset, count, samples[0] + destination);
        std::copy_n (right + sourceOffset, count, samples[1] + destination);
    };

    copyRegion (start1, size1, 0);
    // After a wrap the second region continues size1 samples into the source.
    copyRegion (start2, size2, size1);
    fifo.finishedWrite (size1 + size2);
}
