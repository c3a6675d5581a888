/*
 * Turns simulated time and a cross-section position into the texts and bar length a rod shows.
 * AdvanceTicks moves the shared ElapsedTicks on by TickStep; ReadRod only reads it, so two rods
 * read between advances show the same instant, and RunFinished then judges the pair. StepForSpeed
 * merely returns a step, leaving TickStep for the caller to set.
 */
#include "model/Model.h"

#include <bit>
#include <cstdint>

float ElapsedTicks = 0;
float TickStep = 1.0f;

namespace {
// 1/30 rounded to single precision: slightly above 1/30, so a rod lands just
// past 100 °C at the tick where exact arithmetic would give exactly 100.
constexpr float HeatingCoefficient = std::bit_cast<float>(std::uint32_t{0x3D088889});
// 0.1 and 0.01 rounded to 64-bit mantissas, as an x87 literal has them.
constexpr TExtended AreaFactor = TExtended::FromParts(0xCCCCCCCCCCCCCCCDu, -4);
constexpr TExtended SecondsPerTick = TExtended::FromParts(0xA3D70A3D70A3D70Au, -7);  // also the per-cent factor
constexpr float EndTemperature = 100.0f;
constexpr float FullRodLength = 593.0f;
constexpr int FullRodThickness = 65;
constexpr float OneTick = 1.0f;

// Split in two because a hex escape takes in every hex digit that follows, and C is one.
const std::string DegreesSuffix = " \xB0" "C";

TExtended CrossSection(int p) { return TExtended(p) * AreaFactor; }
}  // namespace

void AdvanceTicks() {
    ElapsedTicks = (TExtended(ElapsedTicks) + TExtended(OneTick) * TExtended(TickStep)).ToFloat();
}

RodReading ReadRod(int p, char separator) {
    RodReading r;
    r.temperature = ((TExtended(HeatingCoefficient) * TExtended(ElapsedTicks)) * CrossSection(p)).ToFloat();
    r.saturated = r.temperature > EndTemperature;
    if (r.saturated) {
        r.temperatureText = FormatFixed(TExtended(EndTemperature), 0, separator) + DegreesSuffix;
        // The moment the rod reached 100 °C, however far the last step overshot.
        const TExtended reached = TExtended(1) / (CrossSection(p) * TExtended(HeatingCoefficient));
        // `reached` is already in seconds, as the 100 degrees and the 100 ticks per second cancel:
        // p = 100 gives 1 / (10 / 30), shown as 3.00.
        r.timeText = FormatFixed(reached, 2, separator) + " s";
    } else {
        // Rounding to whole degrees can show 100 before saturation, for instance at 99.6.
        r.temperatureText = FormatFixed(TExtended(r.temperature), 0, separator) + DegreesSuffix;
        // Cut, not rounded: 50 degrees gives 0.5 * 593 = 296.5, so 296 pixels.
        r.heatedLength = static_cast<int>(
            ((SecondsPerTick * TExtended(r.temperature)) * TExtended(FullRodLength)).Truncated());
        r.timeText = FormatFixed(SecondsPerTick * TExtended(ElapsedTicks), 2, separator) + " s";
    }
    return r;
}

bool RunFinished(const RodReading& upper, const RodReading& lower) {
    // Inclusive, unlike `saturated`: a rod at exactly 100 counts as finished.
    return upper.temperature >= EndTemperature && lower.temperature >= EndTemperature;
}

std::optional<float> StepForSpeed(int position) {
    switch (position) {
    case 0: return 0.5f;
    case 1: return 1.0f;
    case 2: return 10.0f;
    default: return std::nullopt;
    }
}

// Multiplying first keeps the integer division from giving 0 for p below 100; p = 10 gives 650 /
// 100 = 6.
int RodThickness(int p) { return p * FullRodThickness / 100; }

std::string CrossSectionText(int p, char separator) {
    return FormatFixed(CrossSection(p), 2, separator);
}

std::string CrossSectionUnitText(int p, char separator) {
    return FormatFixed(CrossSection(p), 2, separator) + " cm";
}

std::string CrossSectionSpokenText(int p, char separator) { return CrossSectionText(p, separator) + " cm\u00B2"; }

std::string SpeedSpokenText(int position) {
    switch (position) {
    case 0: return "polovi\u010Dn\u00ED";     // half
    case 1: return "norm\u00E1ln\u00ED";      // normal
    case 2: return "desetin\u00E1sobn\u00E1"; // tenfold
    default: return {};
    }
}
