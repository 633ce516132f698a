// Number conversions for values that come from data files or scripts: any double, NaN and the
// infinities included, becomes an int without undefined behaviour. Pure functions, no state.
#pragma once

#include <climits>
#include <cmath>

// Truncated toward zero and clamped to the int range; NaN gives 0.
inline int ClampToInt(double fp_dValue)
{
    const double tmp_dValue = std::trunc(fp_dValue);
    if (std::isnan(tmp_dValue))
        return 0;
    if (tmp_dValue <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (tmp_dValue >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(tmp_dValue);
}
