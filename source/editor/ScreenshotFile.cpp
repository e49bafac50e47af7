#include "editor/ScreenshotFile.h"

namespace
{
constexpr size_t kFileBufferBytes = 32768;
} // namespace

bool writeScreenshotPng (const juce::Image& picture, const juce::File& file)
{
    if (! picture.isValid() || picture.getWidth() <= 0 || picture.getHeight() <= 0)
        return false;

    juce::MemoryOutputStream encoded;
    if (! juce::PNGImageFormat().writeImageToStream (picture, encoded) || encoded.getDataSize() == 0)
        return false;

    juce::FileOutputStream out (file, kFileBufferBytes);
    if (! out.openedOk() || ! out.setPosition (0) || out.truncate().failed())
        return false;

    // A full disk or a file-size limit may show only when the buffer is flushed.
    const bool written = out.write (encoded.getData(), encoded.getDataSize());
    out.flush();
    return written && out.getStatus().wasOk();
}
