#pragma once

// Where the main panel puts its controls, in the panel's own coordinates
// (before any UI scale). The editor places the knobs and switches here and the
// art generator prints their names, scales and ON marks here, so a control is
// moved by changing this file alone. Plain constants, free of JUCE: the art
// generator includes this without linking the product.

namespace PanelLayout
{
/** The panel's size: the background picture is drawn for it. */
constexpr int width = 1200;
constexpr int height = 500;

/** The height of every knob's and switch's centre. */
constexpr int controlY = 136;

/** Knob centres, left to right. */
constexpr int inputX = 212;
constexpr int thresholdX = 410;
constexpr int bassX = 608;
constexpr int middleX = 740;
constexpr int trebleX = 872;
constexpr int outputX = 1070;

/** Each switch sits halfway between its neighbouring knobs. */
constexpr int noiseGateX = (inputX + thresholdX) / 2;
constexpr int eqX = (thresholdX + bassX) / 2;
constexpr int cabinetX = (trebleX + outputX) / 2;

/** Where the lower section with the file selectors begins. */
constexpr int dividerY = 262;
} // namespace PanelLayout
