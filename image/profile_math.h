// Small numerical helpers of the gel analysis on one-dimensional profiles: smoothing, running
// minimum and maximum, robust spread, and weighted polynomial fits.
#pragma once

#include <functional>
#include <vector>

using Profile = std::vector<double>;

// Gaussian smoothing with sigma (in samples; below 0.3 the profile is copied); the ends are
// held at their values.
Profile GaussianSmooth(const Profile& in, double sigma);
// The same with a sigma for each sample.
Profile VaryingSmooth(const Profile& in, const std::function<double(int)>& sigmaAt);
// The mean over a window of `window` samples centred on each (shorter at the ends).
Profile BoxSmooth(const Profile& in, int window);
// The mean over `period` samples centred on each, as the mean of the two windows of that length
// half a sample either side (so nothing shifts): a ripple of that period is taken out whole.
Profile PeriodSmooth(const Profile& in, int period);
// The minimum (or maximum) over a window of `window` samples centred on each.
Profile RunningMin(const Profile& in, int window);
Profile RunningMax(const Profile& in, int window);

// The median of the values (0 for none); the values are reordered.
double Median(std::vector<double>& values);
// The value below which the part q (0..1) of the values lies; the values are reordered.
double Quantile(std::vector<double>& values, double q);
// The noise of a profile from its differences between neighbours (a robust sigma).
double DifferenceNoise(const Profile& in);

// Weighted least squares of y = sum c[k] x^k for k = 0..degree; false when singular.
bool FitPolynomial(const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<double>& weight, int degree, std::vector<double>& c);
double Polynomial(const std::vector<double>& c, double x);

// A cubic spline through knots (x strictly increasing; "not-a-knot" ends from four knots,
// natural with three, a line with two), carried on as straight lines beyond the first and last
// knot; pieces are kept monotone by shape-preserving (Fritsch-Carlson) slopes where the spline
// would overshoot.
struct Spline {
    std::vector<double> x, y, slope; // knots and the first derivative at each
    bool Valid() const { return x.size() >= 2; }
    double operator()(double at) const;
};
// False for fewer than two knots or x not strictly increasing.
bool MakeSpline(const std::vector<double>& x, const std::vector<double>& y, Spline& spline);
