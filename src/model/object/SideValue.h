#pragma once
/// A member of an object record that most objects leave at its default (a
/// glyph's face name, an imported group's source file, the cut run's links and
/// caches). It reads as a `T` built by its default constructor; the value is
/// kept apart, made on the first write of another value, so that a design of
/// many plain shapes does not carry it in every record. A value type when `T`
/// is one; copying leaves no record where the source has none.

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

template <class T> class CQN_SideValue
{
public:
    CQN_SideValue() = default;
    CQN_SideValue(const CQN_SideValue& other) { *this = other; }
    CQN_SideValue& operator=(const CQN_SideValue& other)
    {
        if (this == &other)
            return *this;
        if (other.value_)
            Edit() = *other.value_;
        else
            value_.reset();
        return *this;
    }
    CQN_SideValue(CQN_SideValue&&) noexcept = default;
    CQN_SideValue& operator=(CQN_SideValue&&) noexcept = default;

    /// Takes the value; the default is kept as no record at all.
    template <class V>
    requires(!std::is_same_v<std::remove_cvref_t<V>, CQN_SideValue>) CQN_SideValue& operator=(V&& value)
    {
        if (value == Default())
            value_.reset();
        else
            Edit() = std::forward<V>(value);
        return *this;
    }

    [[nodiscard]] const T& Get() const { return value_ ? *value_ : Default(); }
    operator const T&() const { return Get(); }
    /// The value to change in place; makes it first.
    [[nodiscard]] T& Edit()
    {
        if (!value_)
            value_ = std::make_unique<T>();
        return *value_;
    }
    /// Writes one member of the record; a member's default value (for an
    /// owning holder without equality, an empty one) written where no record
    /// is kept makes none.
    template <class M, class V> void Set(M T::*member, V&& value)
    {
        if (!value_) {
            if constexpr (std::is_null_pointer_v<std::remove_cvref_t<V>>) {
                return;
            } else if constexpr (std::equality_comparable_with<const M&, const std::remove_cvref_t<V>&>) {
                if (value == Default().*member)
                    return;
            } else if (!value) {
                return;
            }
        }
        Edit().*member = std::forward<V>(value);
    }
    /// Whether a record is kept (the value may since have returned to the default).
    [[nodiscard]] bool IsSet() const { return value_ != nullptr; }
    void Reset() { value_.reset(); }

    friend bool operator==(const CQN_SideValue& a, const T& b) { return a.Get() == b; }

private:
    static const T& Default()
    {
        static const T value{};
        return value;
    }

    std::unique_ptr<T> value_;
};

/// A side value whose copies share one record until one of them is written:
/// for a value that many copies of one object carry unchanged (a glyph's face
/// name, copied into every glyph of a page). `Edit` gives the writer its own
/// record first, so that the others keep theirs.
template <class T> class CQN_SharedSideValue
{
public:
    CQN_SharedSideValue() = default;
    CQN_SharedSideValue(const CQN_SharedSideValue&) = default;
    CQN_SharedSideValue& operator=(const CQN_SharedSideValue&) = default;
    CQN_SharedSideValue(CQN_SharedSideValue&&) noexcept = default;
    CQN_SharedSideValue& operator=(CQN_SharedSideValue&&) noexcept = default;

    template <class V>
    requires(!std::is_same_v<std::remove_cvref_t<V>, CQN_SharedSideValue>) CQN_SharedSideValue&
    operator=(V&& value)
    {
        if (value == Default())
            value_.reset();
        else if (value_ && value_.use_count() == 1)
            *value_ = std::forward<V>(value);
        else
            value_ = std::make_shared<T>(std::forward<V>(value));
        return *this;
    }

    [[nodiscard]] const T& Get() const { return value_ ? *value_ : Default(); }
    operator const T&() const { return Get(); }
    [[nodiscard]] T& Edit()
    {
        if (!value_)
            value_ = std::make_shared<T>();
        else if (value_.use_count() > 1)
            value_ = std::make_shared<T>(*value_);
        return *value_;
    }
    /// Whether a record is kept (the value may since have returned to the default).
    [[nodiscard]] bool IsSet() const { return value_ != nullptr; }
    void Reset() { value_.reset(); }

    friend bool operator==(const CQN_SharedSideValue& a, const T& b) { return a.Get() == b; }

private:
    static const T& Default()
    {
        static const T value{};
        return value;
    }

    std::shared_ptr<T> value_;
};
