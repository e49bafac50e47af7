#pragma once

#include <juce_graphics/juce_graphics.h>

// Writes a picture as a PNG file, replacing what the file held. True only when every byte reached
// the file: the PNG writer does not report a failed write, so the picture is encoded in memory
// first and the file's own write and flush are checked. An empty picture is a failure too.
bool writeScreenshotPng (const juce::Image& picture, const juce::File& file);
