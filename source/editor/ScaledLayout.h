#pragma once

namespace juce
{
class Component;
}

// The grid metrics of a tab: nine columns by four rows of cells from (originX, originY), every
// size scaled by `scale`. Each tab owns one and refills it in its resized; the layout kit and the
// red-metal bezel read it. The initial values are what a tab holds before its first layout.
struct ScaledLayout
{
    float scale = 1.0f;
    int originX = 0;
    int originY = 0;
    int column = 100;
    int row = 100;
    int size45 = 45;
    int gap = 5;
    int dialSize = 60;
    int labelHeight = 20;
    int comboWidth = 80;
    int comboHeight = 25;
    int toggleSize = 24;
    int dialTop = 15;
    int comboTop = 32;
    int labelTop = 75;
    int size10 = 10;
    int size35 = 35;
    int dialInset = 20;
    int comboInset = 10;
    int toggleInset = 38;

    // The metrics of a tab of this size: the grid grows with the tab between 0.96525 and 1.5
    // times its design size; an empty tab takes the smallest grid.
    static ScaledLayout forSize (int width, int height);

    // What a tab's resized fills in: the metrics of the tab's size, or of the 897 x 440 design
    // size in the portrait view, where the portrait reflow places the controls afterwards.
    static ScaledLayout forTab (const juce::Component& tab);
};
