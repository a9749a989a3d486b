// Reference-line geometry and the natural cubic spline of the gel calibration.
#include "scan/calibration.h"

#include <cmath>
#include <cstdlib>
#include <utility>

bool MakeReferenceLine(ReferenceLine& line) {
    if (std::abs(line.x2 - line.x1) <= std::abs(line.y2 - line.y1)) return false;
    if (line.x1 > line.x2) {
        std::swap(line.x1, line.x2);
        std::swap(line.y1, line.y2);
    }
    return true;
}

namespace {

// The row of the line at column x, the line extended beyond its end points.
double RowAt(const ReferenceLine& l, int x) {
    return static_cast<double>(x - l.x1) / (l.x2 - l.x1) * (l.y2 - l.y1) + l.y1;
}

} // namespace

bool RelativeDistance(const ReferenceLines& lines, int x, int y, double& distance) {
    double top = RowAt(lines.top, x), bottom = RowAt(lines.bottom, x);
    if (bottom == top) return false;
    distance = (y - top) / (bottom - top);
    return true;
}

bool AcceptMarkerBand(Calibration& c, double distance, double size, double& last) {
    if (!(distance > last) || !(size > 0) || c.n >= MaxMarkerBands) return false;
    c.n++;
    c.X[c.n] = distance;
    c.Y[c.n] = std::log(size);
    last = distance;
    return true;
}

void SplineSetup(Calibration& c) {
    const int n = c.n;
    double* X = c.X;
    double* Y = c.Y;
    double* h = c.h;
    double* M = c.M;
    double d[MaxMarkerBands + 1] = {};
    double g[MaxMarkerBands + 1] = {};
    for (int i = 2; i <= n - 1; i++)
        d[i] = 2 * (X[i + 1] - X[i - 1]);
    for (int i = 1; i <= n - 1; i++)
        h[i] = X[i + 1] - X[i];
    for (int i = 2; i <= n - 1; i++)
        g[i] = (Y[i + 1] - Y[i]) / h[i] - (Y[i] - Y[i - 1]) / h[i - 1];
    if (n >= 1) {
        M[1] = 0;
        M[n] = 0;
    }
    for (int i = 2; i <= n - 2; i++) {
        g[i + 1] = g[i + 1] - g[i] * h[i] / d[i];
        d[i + 1] = d[i + 1] - h[i] * h[i] / d[i];
    }
    for (int i = n - 1; i >= 2; i--)
        M[i] = (g[i] - M[i + 1] * h[i]) / d[i];
}

double SplineValue(double r, const Calibration& c) {
    const int n = c.n;
    int k = 1;
    while (c.X[k + 1] < r && k < n - 1)
        k++;
    double t = (r - c.X[k]) / c.h[k];
    double u = 1 - t;
    return u * c.Y[k] + t * c.Y[k + 1] +
           c.h[k] * c.h[k] * ((t * t * t - t) * c.M[k + 1] + (u * u * u - u) * c.M[k]);
}

double CalibratedSize(double r, const Calibration& c) {
    return std::exp(SplineValue(r, c));
}
