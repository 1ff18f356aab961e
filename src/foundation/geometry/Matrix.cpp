/*
 * Builds and combines 3x3 plane transforms, and turns a 4x4 matrix about three axes. Translate,
 * Scale and Rotate each make a small matrix and pass it through Multiply to Product, which puts it
 * on the right of the current one, so the order of calls matters. Both product routines finish
 * their result in a local before writing it, which lets a matrix be updated in place.
 */
#include "foundation/geometry/Matrix.h"

#include <cmath>

namespace {
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kMinimumDeterminant = 0.01;

using Matrix4 = double[4][4];

void Multiply4(const Matrix4& a, const Matrix4& b, Matrix4& out)
{
    double r[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            r[i][j] = 0;
            for (int k = 0; k < 4; ++k)
                r[i][j] += a[i][k] * b[k][j];
        }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[i][j] = r[i][j];
}
} // namespace

bool CQN_Matrix::IsIdentity() const
{
    // The comparison is exact: an identity turned by Rotate(360) fails, because the computed sine
    // is not quite 0.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(m[r][c] == (r == c ? 1.0 : 0.0)))
                return false;
    return true;
}

void CQN_Matrix::Product(const CQN_Matrix& a, const CQN_Matrix& b, CQN_Matrix& out)
{
    CQN_Matrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    out = r; // out may be a or b
}

void MultiplyMatrices(const CQN_Matrix& a, const CQN_Matrix& b, CQN_Matrix& out)
{
    CQN_Matrix::Product(a, b, out);
}

void CQN_Matrix::Multiply(const CQN_Matrix& other)
{
    Product(*this, other, *this);
}

void CQN_Matrix::Translate(double tx, double ty)
{
    Multiply(CQN_Matrix(1, 0, 0, 1, tx, ty));
}

void CQN_Matrix::Scale(double sx, double sy)
{
    // Earlier translation is scaled too: Translate(10, 0) then Scale(2, 2) leaves an offset of 20,
    // the reverse order 10.
    Multiply(CQN_Matrix(sx, 0, 0, sy, 0, 0));
}

void CQN_Matrix::Rotate(double degrees)
{
    const double a = degrees * kRadiansPerDegree;
    const double c = std::cos(a), s = std::sin(a);
    Multiply(CQN_Matrix(c, -s, s, c, 0, 0));
}

bool CQN_Matrix::Invert()
{
    const double det = Determinant();
    // Written as a negated >= so that a NaN determinant is refused as well. On false the matrix is
    // unchanged.
    if (!(std::fabs(det) >= kMinimumDeterminant))
        return false;
    const double i = 1.0 / det;
    const double a = m[1][1] * i, b = -m[0][1] * i, c = -m[1][0] * i, d = m[0][0] * i;
    // The offset is carried through the inverted 2x2 part and negated: scale 2 with offset 10
    // gives scale 0.5 and offset -5. The last column is neither read here nor written, so it must
    // be 0, 0, 1.
    const double tx = -(m[2][0] * a + m[2][1] * c);
    const double ty = -(m[2][0] * b + m[2][1] * d);
    m[0][0] = a, m[0][1] = b, m[1][0] = c, m[1][1] = d, m[2][0] = tx, m[2][1] = ty;
    return true;
}

bool operator==(const CQN_Matrix& a, const CQN_Matrix& b)
{
    // Exact as well, so a matrix holding a NaN does not equal itself.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(a.m[r][c] == b.m[r][c]))
                return false;
    return true;
}

void RotateMatrix4x4(CQN_Matrix4x4& matrix, double ax, double ay, double az)
{
    const double x = ax * kRadiansPerDegree, y = ay * kRadiansPerDegree, z = az * kRadiansPerDegree;
    const double cx = std::cos(x), sx = std::sin(x), cy = std::cos(y), sy = std::sin(y);
    const double cz = std::cos(z), sz = std::sin(z);
    const double rx[4][4] = {{1, 0, 0, 0}, {0, cx, sx, 0}, {0, -sx, cx, 0}, {0, 0, 0, 1}};
    const double ry[4][4] = {{cy, 0, -sy, 0}, {0, 1, 0, 0}, {sy, 0, cy, 0}, {0, 0, 0, 1}};
    const double rz[4][4] = {{cz, sz, 0, 0}, {-sz, cz, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    double rxy[4][4];
    // The factors multiply as x, y, z, and the result goes on the right of the matrix; another
    // order would give a different rotation.
    Multiply4(rx, ry, rxy);
    double rotation[4][4];
    Multiply4(rxy, rz, rotation);
    Multiply4(matrix.m, rotation, matrix.m);
}
