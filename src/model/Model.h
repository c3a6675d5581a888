#pragma once
// The heating arithmetic of the demonstration, free of any window.
//
// A rod's temperature grows linearly with elapsed time and cross-section and
// is capped at 100 °C. Products are taken at 80-bit extended precision
// (TExtended, the same bits on every processor) in a fixed order and rounded
// to single precision exactly where the program stores them; every text is
// Windows-1250 (the degree sign is byte 0xB0).
// The model does not check its inputs: positions come from the sliders
// (10 to 100) and speeds from the speed slider (0 to 2).
#include "model/NumberText.h"

#include <limits>
#include <optional>
#include <string>

static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559,
              "the heating arithmetic needs IEEE single-precision float");

// Simulated time since the last Start, in ticks of 10 ms (100 ticks = 1 s).
extern float ElapsedTicks;
// Ticks added per timer event: 0.5, 1.0 or 10.0.
extern float TickStep;

struct RodReading {
    float temperature = 0;          // as stored, single precision
    bool saturated = false;         // temperature > 100
    std::string temperatureText;    // e.g. "37 °C"
    std::string timeText;           // e.g. "1,11 s"
    // Red-bar width in pixels; empty means the full width of the rod's body.
    std::optional<int> heatedLength;
};

inline constexpr const char* ClearedTemperatureText = "0 \xB0" "C";
inline constexpr const char* ClearedTimeText = "0 s";

// One timer event's worth of simulated time.
void AdvanceTicks();

// What the rod with cross-section position `p` shows at the current time.
RodReading ReadRod(int p, char separator);

// Both rods at or above 100 °C.
bool RunFinished(const RodReading& upper, const RodReading& lower);

// The step for a speed-slider position; empty leaves the step unchanged.
std::optional<float> StepForSpeed(int position);

// Height in pixels of a rod's body and red bar.
int RodThickness(int p);

// Cross-section beside a rod ("10,00") and in the settings group ("10,00 cm").
std::string CrossSectionText(int p, char separator);
std::string CrossSectionUnitText(int p, char separator);
// What a screen reader says of the sliders, in UTF-8 (Windows-1250 has no
// "²"): the cross-section with its unit ("10,00 cm²"), the speed in words
// ("normální").
std::string CrossSectionSpokenText(int p, char separator);
std::string SpeedSpokenText(int position);
