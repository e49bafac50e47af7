#pragma once

#include "dsp/EqProcessor.h"

namespace test
{
// The Low row alone switched on: its low cut and its shelf.
inline EqProcessor::Params eqLowRow (float hpHz, float shelfHz, float shelfDb, float shelfQ)
{
    EqProcessor::Params p;
    p.eqLowEnable = true;
    p.eqHpFreq = hpHz;
    p.eqLowFreq = shelfHz;
    p.eqLowGain = shelfDb;
    p.eqLowQ = shelfQ;
    return p;
}
} // namespace test
