#pragma once

#include <QRectF>

namespace pavilo::report {

// Layouts are written in inches; pages hold positions in points (1/72 inch).
inline constexpr double PointsPerInch = 72.0;

constexpr double inchesToPoints(double inches) {
    return inches * PointsPerInch;
}
constexpr double pointsToInches(double points) {
    return points / PointsPerInch;
}
inline QRectF inchesToPoints(const QRectF& inches) {
    return QRectF(inchesToPoints(inches.x()), inchesToPoints(inches.y()),
                  inchesToPoints(inches.width()), inchesToPoints(inches.height()));
}

} // namespace pavilo::report
