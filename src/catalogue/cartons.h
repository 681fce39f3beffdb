#pragma once
// Carton volume in cubic metres and feet from the carton size in centimetres,
// and how many pieces fill a 20', 40', 40'HQ and 45' container.
#include <QString>
#include <array>
#include <optional>

namespace sl::catalogue {

// Cubic feet per cubic metre as the editor converts them.
constexpr double kCubicFeetPerCubicMetre = 35.32;
// Usable volume of a 20', 40', 40'HQ and 45' container in cubic metres.
constexpr std::array<double, 4> kContainerVolumes{28, 56, 68, 75};

// L x W x H cm in cubic metres, unrounded: what is saved as sptj when no
// dimension is 0. nullopt when a dimension is 0 (or negative): the volume
// box then keeps what it shows.
std::optional<double> cartonVolume(double l, double w, double h);

// The volume box and the cubic-feet box after a carton box was left: the
// texts with `decimals` decimals (3 in the editor), nullopt when a dimension
// is 0 and the boxes stay as they are.
struct VolumeTexts {
    QString cubicMetres; // 体积
    QString cubicFeet;   // 材积
};
std::optional<VolumeTexts> volumeTexts(double l, double w, double h, int decimals = 3);
// 材积 from 体积 and back, as the boxes show them.
QString cubicFeetText(double cubicMetres, int decimals = 3);
QString cubicMetresText(double cubicFeet, int decimals = 3);

// The sptj that is saved: the unrounded carton volume when no dimension is
// 0, otherwise the number the volume box shows.
double savedVolume(double l, double w, double h, double shownVolume);

// Decimals of the carton volume the container loads divide by: the volume as
// the editor shows it when the carton size is entered.
constexpr int kLoadVolumeDecimals = 3;
// Pieces that fill each container: pieces per carton x container volume /
// the carton volume as shown with three decimals, rounded half away from
// zero. The same volume gives the same loads at entry, when the sample is
// opened again and wherever it is shown, whatever decimals the settings show
// volumes with. nullopt (the four boxes are emptied) when that volume is 0
// or negative.
std::optional<std::array<qint64, 4>> containerLoads(double piecesPerCarton, double volume);

} // namespace sl::catalogue
