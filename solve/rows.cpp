// A least-squares fit built one row at a time by Givens rotations: the triangular factor R of
// the rows seen so far, its right-hand side z, and the sum of squares no choice of the unknowns
// can remove. Adding a row costs the square of the unknowns it reaches back to, and the sum is
// exact at every step, so a partial map's best fit is known as it grows; a fit only gets worse
// as rows are added, which makes it a bound for every map below that branch of the search.
// Unknowns no row has reached keep a zero row in R: the fit leaves them free. Only the first
// `used` unknowns take part; the factor's other rows and columns are not read.
#include <cmath>

#include "solve/search.h"

namespace solving {

void AddRow(RowFit& fit, double* row, int first, double target) {
    const int n = fit.unknowns, used = fit.used;
    for (int c = first; c < used; ++c) {
        const double a = row[c];
        if (a == 0) continue;
        double* rc = fit.r + size_t(c) * size_t(n);
        if (std::fabs(rc[c]) < 1e-300) {
            for (int j = c; j < used; ++j)
                rc[j] = row[j];
            fit.z[c] = target;
            return;
        }
        const double h = std::sqrt(rc[c] * rc[c] + a * a);
        const double cs = rc[c] / h, sn = a / h;
        for (int j = c; j < used; ++j) {
            const double x = rc[j], y = row[j];
            rc[j] = cs * x + sn * y;
            row[j] = cs * y - sn * x;
        }
        const double zc = fit.z[c];
        fit.z[c] = cs * zc + sn * target;
        target = cs * target - sn * zc;
    }
    fit.residual += target * target;
}

void ClearUnknown(RowFit& fit, int c) {
    const int n = fit.unknowns;
    for (int i = 0; i <= c; ++i)
        fit.r[size_t(i) * size_t(n) + size_t(c)] = 0;
    fit.z[c] = 0;
}

void CopyFit(const RowFit& from, RowFit& to, int used) {
    const int n = from.unknowns;
    for (int i = 0; i < used; ++i) {
        const double* a = from.r + size_t(i) * size_t(n);
        double* b = to.r + size_t(i) * size_t(n);
        for (int j = i; j < used; ++j)
            b[j] = a[j];
        to.z[i] = from.z[i];
    }
    to.residual = from.residual;
}

void SolveFit(const RowFit& fit, std::vector<double>& x) {
    const int n = fit.unknowns, used = fit.used;
    for (int c = used - 1; c >= 0; --c) {
        const double* rc = fit.r + size_t(c) * size_t(n);
        if (std::fabs(rc[c]) < 1e-300) continue; // free: x keeps its value
        double v = fit.z[c];
        for (int j = c + 1; j < used; ++j)
            v -= rc[j] * x[size_t(j)];
        x[size_t(c)] = v / rc[c];
    }
}

} // namespace solving
