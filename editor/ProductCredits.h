/*
 * Keeps the About text as a compile-time constant; being inline, it is one variable shared by the
 * source files that include it.
 */
#pragma once

// The product's paragraph in the About window.
namespace ProductCredits
{
inline constexpr const char* aboutText =
    "Vandrel plays Neural Amp Modeler (NAM) captures of real amplifiers, a technology "
    "created by Steven Atkinson. Vandrel runs them with its own engine, written by "
    "Orbek engineering.\n\n"
    "Built with JUCE (GNU GPL v3), Eigen (MPL 2.0) and nlohmann/json (MIT). "
    "Text is set in Carlito (SIL Open Font License 1.1).\n\n"
    "Vandrel is free software under the GNU General Public License, version 3.";
}
