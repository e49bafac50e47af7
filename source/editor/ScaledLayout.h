#pragma once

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
};
