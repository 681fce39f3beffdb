#pragma once
// Numbers as the document boxes show them: fixed-point text with a given
// number of decimals and at most 10 significant digits.
#include <QString>

namespace sl::documents {

// `value` with `decimals` decimals (0 to 6), rounded half away from zero by
// the program's number format. Like every fixed-point box of the program it
// keeps 10 significant digits: a value with 8 integer digits shows 2 real
// decimals and the rest as zeros ("12345678.990" for 3). Values of 10^10 and
// more show all their integer digits.
QString fixedText(double value, int decimals);

// The number a box holds after `value` was written into it with `decimals`
// decimals and read back: the rounding of one calculator step that feeds
// the next.
double roundedAsShown(double value, int decimals);

} // namespace sl::documents
