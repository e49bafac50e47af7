#pragma once

// How one sample is read from the bank: which two frames (position) and which two band-limit
// levels (pitch) are blended and by how much, plus the fixed values of the run-time Pulse and Sync
// shapes. Made by WavetableBank::plan (or moved by planFrames and planLevels when only the position
// or the frequency moved) and shared by every read of the sample.
struct WavetableReadPlan
{
    int frame0 = 0;
    int frame1 = 1;
    int level0 = 0;
    int level1 = 1;
    float frameFrac = 0.0f;
    float levelMix = 0.0f;     // share of level1, fading in over the last quarter octave
    float nyquistGain = 1.0f;  // fades every bank shape out as the fundamental nears Nyquist
    double pulseWidth = 0.5;   // share of the cycle at the high level
    double pulseGain = 1.0;
    double syncRatio = 1.0;    // slave cycles per master cycle
    double normFreq = 0.0;     // master frequency in cycles per sample (Sync only)
    double wrapFrac = 1.0;     // size of the slave's step at the master reset, as a share of a full step
    double syncDc = 0.0;
    double syncGain = 1.0;
    // Sync only, kept so that a read multiplies where it would divide: the highest slave ratio the
    // frequency allows, and the step table's points per master and per slave cycle.
    double syncRatioCeiling = 1.0;
    double stepPointsPerCycle = 0.0;
    double stepPointsPerWrap = 0.0;
    double syncWraps = 0.0; // the slave's own wraps in one master cycle
    int syncRings = 0;      // slave cycles the band-limited step reaches, rounded up; 0 reads every step in turn
    double syncReachCycles = -1.0; // master cycles the band-limited step reaches, while under half; else -1
};
