#pragma once

#include <QtGlobal>
#include <cmath>

namespace platform {

// A value kept within [minimum, maximum], as the range controls hold theirs. Each setter says
// whether it took its argument: a NaN value and a bound that is not finite are ignored. A new
// bound past the other moves the other (and the value) along.
struct BoundedValue {
    double value = 0;
    double minimum = 0;
    double maximum = 1;

    bool setValue(double next)
    {
        if (std::isnan(next))
            return false;
        value = qBound(minimum, next, maximum);
        return true;
    }
    bool setMinimum(double bound)
    {
        if (!std::isfinite(bound))
            return false;
        minimum = bound;
        maximum = qMax(maximum, bound);
        return setValue(value);
    }
    bool setMaximum(double bound)
    {
        if (!std::isfinite(bound))
            return false;
        maximum = bound;
        minimum = qMin(minimum, bound);
        return setValue(value);
    }
};

} // namespace platform
