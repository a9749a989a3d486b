// The profile helpers: direct convolution (kernels are a few dozen samples), monotone-deque
// running extremes, normal equations for the small polynomial fits, and the spline as cubic
// Hermite pieces whose slopes come from the natural spline.
#include "image/profile_math.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

// One sample of the profile smoothed by a Gaussian of sigma.
double SmoothAt(const Profile& in, int i, double sigma, std::vector<double>& kernel) {
    const int n = static_cast<int>(in.size());
    const int reach = static_cast<int>(std::ceil(3 * sigma));
    kernel.resize(2 * static_cast<std::size_t>(reach) + 1);
    double total = 0, sum = 0;
    for (int k = -reach; k <= reach; ++k) {
        double w = std::exp(-0.5 * k * k / (sigma * sigma));
        int j = std::clamp(i + k, 0, n - 1);
        sum += w * in[j];
        total += w;
    }
    return sum / total;
}

template <class Better>
Profile RunningExtreme(const Profile& in, int window, Better better) {
    const int n = static_cast<int>(in.size());
    const int half = std::max(0, window / 2);
    Profile out(in.size());
    std::deque<int> q;
    int next = 0;
    for (int i = 0; i < n; ++i) {
        while (next < n && next <= i + half) {
            while (!q.empty() && !better(in[q.back()], in[next])) q.pop_back();
            q.push_back(next++);
        }
        while (q.front() < i - half) q.pop_front();
        out[i] = in[q.front()];
    }
    return out;
}

} // namespace

Profile GaussianSmooth(const Profile& in, double sigma) {
    return VaryingSmooth(in, [sigma](int) { return sigma; });
}

Profile VaryingSmooth(const Profile& in, const std::function<double(int)>& sigmaAt) {
    Profile out(in.size());
    std::vector<double> kernel;
    for (int i = 0; i < static_cast<int>(in.size()); ++i) {
        double sigma = sigmaAt(i);
        out[i] = sigma < 0.3 ? in[i] : SmoothAt(in, i, sigma, kernel);
    }
    return out;
}

Profile BoxSmooth(const Profile& in, int window) {
    const int n = static_cast<int>(in.size());
    const int half = std::max(0, window / 2);
    std::vector<double> sum(in.size() + 1, 0.0);
    for (int i = 0; i < n; ++i) sum[i + 1] = sum[i] + in[i];
    Profile out(in.size());
    for (int i = 0; i < n; ++i) {
        int a = std::max(0, i - half), b = std::min(n, i + half + 1);
        out[i] = (sum[b] - sum[a]) / (b - a);
    }
    return out;
}

Profile PeriodSmooth(const Profile& in, int period) {
    const int n = static_cast<int>(in.size()), half = period / 2;
    if (period < 2 || n <= period) return in;
    std::vector<double> sum(in.size() + 1, 0.0);
    for (int i = 0; i < n; ++i) sum[i + 1] = sum[i] + in[i];
    Profile out(in);
    // An even period: samples i - half .. i + half, the two ends at half weight; an odd one: the
    // window of that length centred on i. The ends, where no whole window fits, stay as they are.
    for (int i = half; i + half < n; ++i) {
        const double whole = sum[i + half + 1] - sum[i - half];
        out[i] = period % 2 == 0 ? (whole - 0.5 * (in[i - half] + in[i + half])) / period : whole / period;
    }
    return out;
}

Profile RunningMin(const Profile& in, int window) {
    return RunningExtreme(in, window, [](double kept, double added) { return kept < added; });
}

Profile RunningMax(const Profile& in, int window) {
    return RunningExtreme(in, window, [](double kept, double added) { return kept > added; });
}

double Median(std::vector<double>& values) {
    return Quantile(values, 0.5);
}

double Quantile(std::vector<double>& values, double q) {
    if (values.empty()) return 0;
    std::size_t k = static_cast<std::size_t>(std::clamp(q, 0.0, 1.0) * (values.size() - 1) + 0.5);
    std::nth_element(values.begin(), values.begin() + static_cast<long>(k), values.end());
    return values[k];
}

double DifferenceNoise(const Profile& in) {
    std::vector<double> d;
    d.reserve(in.size());
    for (std::size_t i = 1; i < in.size(); ++i) d.push_back(std::fabs(in[i] - in[i - 1]));
    return 1.4826 * Median(d) / std::sqrt(2.0);
}

bool FitPolynomial(const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<double>& weight, int degree, std::vector<double>& c) {
    const int m = degree + 1;
    std::vector<double> a(static_cast<std::size_t>(m) * m, 0.0), b(m, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        double p[8];
        p[0] = 1;
        for (int k = 1; k < m; ++k) p[k] = p[k - 1] * x[i];
        for (int r = 0; r < m; ++r) {
            b[r] += weight[i] * p[r] * y[i];
            for (int s = 0; s < m; ++s) a[r * m + s] += weight[i] * p[r] * p[s];
        }
    }
    // Gaussian elimination with partial pivoting.
    for (int col = 0; col < m; ++col) {
        int pivot = col;
        for (int r = col + 1; r < m; ++r)
            if (std::fabs(a[r * m + col]) > std::fabs(a[pivot * m + col])) pivot = r;
        if (std::fabs(a[pivot * m + col]) < 1e-300) return false;
        if (pivot != col) {
            for (int s = 0; s < m; ++s) std::swap(a[col * m + s], a[pivot * m + s]);
            std::swap(b[col], b[pivot]);
        }
        for (int r = col + 1; r < m; ++r) {
            double f = a[r * m + col] / a[col * m + col];
            for (int s = col; s < m; ++s) a[r * m + s] -= f * a[col * m + s];
            b[r] -= f * b[col];
        }
    }
    c.assign(m, 0.0);
    for (int r = m - 1; r >= 0; --r) {
        double s = b[r];
        for (int k = r + 1; k < m; ++k) s -= a[r * m + k] * c[k];
        c[r] = s / a[r * m + r];
    }
    for (double v : c)
        if (!std::isfinite(v)) return false;
    return true;
}

double Polynomial(const std::vector<double>& c, double x) {
    double v = 0;
    for (std::size_t k = c.size(); k-- > 0;) v = v * x + c[k];
    return v;
}

bool MakeSpline(const std::vector<double>& x, const std::vector<double>& y, Spline& spline) {
    const std::size_t n = x.size();
    if (n < 2 || y.size() != n) return false;
    for (std::size_t i = 1; i < n; ++i)
        if (!(x[i] > x[i - 1])) return false;
    std::vector<double> h(n - 1), delta(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        h[i] = x[i + 1] - x[i];
        delta[i] = (y[i + 1] - y[i]) / h[i];
    }
    // Second derivatives: a tridiagonal system for the inner knots. With four knots or more the
    // ends are "not-a-knot" (the first two pieces and the last two are one cubic each), which
    // carries the curve's bend to its ends; with three the spline is natural (no bend at the ends).
    std::vector<double> second(n, 0.0);
    if (n > 2) {
        const std::size_t m = n - 2; // unknowns: second[1..n-2]
        std::vector<double> lower(m, 0.0), diag(m), upper(m, 0.0), rhs(m);
        for (std::size_t j = 0; j < m; ++j) {
            std::size_t i = j + 1;
            lower[j] = h[i - 1];
            diag[j] = 2 * (h[i - 1] + h[i]);
            upper[j] = h[i];
            rhs[j] = 6 * (delta[i] - delta[i - 1]);
        }
        const bool notAKnot = n >= 4;
        if (notAKnot) {
            // second[0] = ((h0 + h1) second[1] - h0 second[2]) / h1, and alike at the other end.
            diag[0] += h[0] * (h[0] + h[1]) / h[1];
            upper[0] -= h[0] * h[0] / h[1];
            const std::size_t e = n - 2; // last interval index
            diag[m - 1] += h[e] * (h[e] + h[e - 1]) / h[e - 1];
            lower[m - 1] -= h[e] * h[e] / h[e - 1];
        }
        // Thomas algorithm.
        for (std::size_t j = 1; j < m; ++j) {
            double f = lower[j] / diag[j - 1];
            diag[j] -= f * upper[j - 1];
            rhs[j] -= f * rhs[j - 1];
        }
        second[m] = rhs[m - 1] / diag[m - 1];
        for (std::size_t j = m - 1; j-- > 0;) second[j + 1] = (rhs[j] - upper[j] * second[j + 2]) / diag[j];
        if (notAKnot) {
            second[0] = ((h[0] + h[1]) * second[1] - h[0] * second[2]) / h[1];
            const std::size_t e = n - 2;
            second[n - 1] = ((h[e] + h[e - 1]) * second[n - 2] - h[e] * second[n - 3]) / h[e - 1];
        }
    }
    std::vector<double> slope(n);
    for (std::size_t i = 0; i + 1 < n; ++i) slope[i] = delta[i] - h[i] * (2 * second[i] + second[i + 1]) / 6;
    slope[n - 1] = delta[n - 2] + h[n - 2] * (second[n - 2] + 2 * second[n - 1]) / 6;
    // Where the spline would overshoot a monotone piece, the slopes are limited
    // (Fritsch-Carlson), which keeps every piece between its knots' values.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (delta[i] == 0) {
            slope[i] = slope[i + 1] = 0;
            continue;
        }
        double a = slope[i] / delta[i], b = slope[i + 1] / delta[i];
        if (a < 0) slope[i] = a = 0;
        if (b < 0) slope[i + 1] = b = 0;
        if (a * a + b * b > 9) {
            double t = 3 / std::sqrt(a * a + b * b);
            slope[i] = t * a * delta[i];
            slope[i + 1] = t * b * delta[i];
        }
    }
    spline.x = x;
    spline.y = y;
    spline.slope = std::move(slope);
    return true;
}

double Spline::operator()(double at) const {
    const std::size_t n = x.size();
    if (n == 0) return 0;
    if (n == 1) return y[0];
    if (at <= x[0]) return y[0] + slope[0] * (at - x[0]);
    if (at >= x[n - 1]) return y[n - 1] + slope[n - 1] * (at - x[n - 1]);
    std::size_t i = static_cast<std::size_t>(std::upper_bound(x.begin(), x.end(), at) - x.begin()) - 1;
    double h = x[i + 1] - x[i], t = (at - x[i]) / h;
    double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * y[i] + (t3 - 2 * t2 + t) * h * slope[i] +
           (-2 * t3 + 3 * t2) * y[i + 1] + (t3 - t2) * h * slope[i + 1];
}
