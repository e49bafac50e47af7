#include "processor/BasslineGenerator.h"

double BasslineGenerator::renderBass (juce::MidiBuffer&, int, double, double, bool)
{
    return 0.0;
}

void BasslineGenerator::resetAll()
{
    resetRunningNote();
}

void BasslineGenerator::resetRunningNote()
{
    currentNote = -1;
    samplesUntilNoteOff = -1.0;
}
