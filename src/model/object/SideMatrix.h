#pragma once
/// A matrix of an object record that most objects leave at the identity
/// (the auxiliary stages of the transform chain, a glyph's matrix, the copy
/// that SaveMatrix makes). It reads as a `CQN_Matrix`; its values are kept
/// apart, made on the first write of another value, so that a design of
/// many plain shapes does not carry them in every record. A value type.

#include "foundation/geometry/Matrix.h"

#include <memory>

class CQN_SideMatrix
{
public:
    CQN_SideMatrix() = default;
    CQN_SideMatrix(const CQN_SideMatrix& other) { *this = other; }
    CQN_SideMatrix& operator=(const CQN_SideMatrix& other)
    {
        if (this == &other)
            return *this;
        // No record is the identity, which needs no test.
        if (!other.values_) {
            values_.reset();
            return *this;
        }
        return *this = *other.values_;
    }
    CQN_SideMatrix(CQN_SideMatrix&&) noexcept = default;
    CQN_SideMatrix& operator=(CQN_SideMatrix&&) noexcept = default;

    /// Takes the value; the identity is kept as no record at all.
    CQN_SideMatrix& operator=(const CQN_Matrix& value)
    {
        if (value.IsIdentity())
            values_.reset();
        else
            Edit() = value;
        return *this;
    }

    [[nodiscard]] const CQN_Matrix& Get() const { return values_ ? *values_ : Identity(); }
    operator const CQN_Matrix&() const { return Get(); }
    /// The values to change in place; makes them first.
    [[nodiscard]] CQN_Matrix& Edit()
    {
        if (!values_)
            values_ = std::make_unique<CQN_Matrix>();
        return *values_;
    }
    void SetIdentity() { values_.reset(); }
    [[nodiscard]] bool IsIdentity() const { return Get().IsIdentity(); }

private:
    static const CQN_Matrix& Identity()
    {
        static constexpr CQN_Matrix identity;
        return identity;
    }

    std::unique_ptr<CQN_Matrix> values_;
};
