/*
 * Converts carton sizes in centimetres into volumes, their texts and container loads; each
 * function treats a zero, negative or NaN dimension as no size, and texts and load rounding go
 * through the program's number formatting.
 */
#include "cartons.h"

#include "data/formats.h"

#include <cmath>

namespace sl::catalogue {

namespace {
QString fixed(double value, int decimals) { return formatFloat(numberFormatFor(decimals, false), value); }
} // namespace

std::optional<double> cartonVolume(double l, double w, double h)
{
    if (!(l > 0) || !(w > 0) || !(h > 0)) return std::nullopt;
    // Cubic centimetres to cubic metres: 50 x 40 x 30 = 60000 gives 0.06.
    return l * w * h / 1000000.0;
}

std::optional<VolumeTexts> volumeTexts(double l, double w, double h, int decimals)
{
    if (!(l > 0) || !(w > 0) || !(h > 0)) return std::nullopt;
    const double product = l * w * h;
    return VolumeTexts{fixed(product / 1000000.0, decimals),
                       fixed(product * kCubicFeetPerCubicMetre / 1000000.0, decimals)};
}

QString cubicFeetText(double cubicMetres, int decimals)
{
    return fixed(cubicMetres * kCubicFeetPerCubicMetre, decimals);
}

QString cubicMetresText(double cubicFeet, int decimals)
{
    return fixed(cubicFeet / kCubicFeetPerCubicMetre, decimals);
}

double savedVolume(double l, double w, double h, double shownVolume)
{
    return cartonVolume(l, w, h).value_or(shownVolume);
}

std::optional<std::array<qint64, 4>> containerLoads(double piecesPerCarton, double volume)
{
    // Loads divide by the volume rounded to three decimals through its text, so 12 pieces per
    // carton at 0.06 give 12 x 28 / 0.06 = 5600 for a 20' container.
    const double shownVolume = fixed(volume, kLoadVolumeDecimals).toDouble();
    if (!(shownVolume > 0) || !std::isfinite(piecesPerCarton)) return std::nullopt;
    std::array<qint64, 4> loads{};
    for (size_t i = 0; i < loads.size(); ++i) {
        const double pieces = piecesPerCarton * kContainerVolumes[i] / shownVolume;
        // A count past what a whole number holds is no count at all.
        if (!std::isfinite(pieces) || std::fabs(pieces) > 9e15) return std::nullopt;
        loads[i] = std::llround(pieces);
    }
    return loads;
}

} // namespace sl::catalogue
