/*
 * Reads one chart point: x as text, and y as a finite double taken from a number or from its text.
 */
#include "core/dashboard_chart_point.h"

#include <cmath>

namespace {

double finiteOrZero(double value) {
    return std::isfinite(value) ? value : 0;
}

double readValue(const Json& object) {
    const auto it = object.find("y");
    if (it != object.end() && it->is_number())
        return finiteOrZero(it->get<double>());
    // Otherwise y's text form is parsed after trimming: " 2.5 " gives 2.5, while "abc", a missing
    // y or an infinite result gives 0.
    const QString text = json::memberTextForm(object, "y").value_or(QStringLiteral("0"));
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? finiteOrZero(value) : 0;
}

} // namespace

DashboardChartPoint DashboardChartPoint::fromJson(const Json& object) {
    json::requireObject(object);
    return {json::memberTextForm(object, "x").value_or(QString()), readValue(object)};
}
