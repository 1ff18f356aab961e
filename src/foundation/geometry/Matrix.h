#pragma once
/// The 3x3 affine transform of the program. Points are row vectors:
/// (x, y) maps to (x·m00 + y·m10 + m20, x·m01 + y·m11 + m21), so the
/// translation sits in row 2 and a product A·B applies A first, then B.
/// Operations on a matrix post-multiply it (Translate then Scale scales the
/// translation too). A plain value type.

#include "foundation/geometry/Point.h"

class CQN_Matrix
{
public:
    /// The identity.
    constexpr CQN_Matrix() = default;
    constexpr CQN_Matrix(double m00, double m01, double m10, double m11, double m20, double m21)
        : m{{m00, m01, 0}, {m10, m11, 0}, {m20, m21, 1}}
    {
    }

    void SetIdentity() { *this = CQN_Matrix(); }
    /// All nine values exactly those of the identity.
    [[nodiscard]] bool IsIdentity() const;
    void CopyTo(CQN_Matrix& other) const { other = *this; }

    /// this = this·other.
    void Multiply(const CQN_Matrix& other);
    /// out = a·b.
    static void Product(const CQN_Matrix& a, const CQN_Matrix& b, CQN_Matrix& out);
    void Translate(double tx, double ty);
    void Scale(double sx, double sy);
    /// Post-multiplies by rows (cos a, -sin a), (sin a, cos a): (1, 0) turns
    /// to (0, -1) at 90 degrees.
    void Rotate(double degrees);
    /// False, and the matrix unchanged, when |det| of the linear part is below
    /// 0.01 (an absolute threshold). The third column is not changed.
    bool Invert();

    [[nodiscard]] CQN_Point Apply(const CQN_Point& p) const
    {
        return {p.x * m[0][0] + p.y * m[1][0] + m[2][0], p.x * m[0][1] + p.y * m[1][1] + m[2][1]};
    }
    [[nodiscard]] double Determinant() const { return m[0][0] * m[1][1] - m[0][1] * m[1][0]; }

    friend CQN_Matrix operator*(const CQN_Matrix& a, const CQN_Matrix& b)
    {
        CQN_Matrix out;
        Product(a, b, out);
        return out;
    }
    friend bool operator==(const CQN_Matrix& a, const CQN_Matrix& b);

    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

/// out = a·b, the same product as CQN_Matrix::Product.
void MultiplyMatrices(const CQN_Matrix& a, const CQN_Matrix& b, CQN_Matrix& out);

/// A 4x4 matrix, row-major, row-vector convention, for the 3D rotation effect.
struct CQN_Matrix4x4
{
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

/// m becomes m·(Rx·Ry·Rz), angles in degrees.
void RotateMatrix4x4(CQN_Matrix4x4& m, double ax, double ay, double az);
