#pragma once
/// An owning pointer to a record whose type may be incomplete where the
/// holder is destroyed or copied. The design object carries many records
/// (pen, gradient, pattern fill, settings of derived content, material preset,
/// tool data) that other parts of the model define; the holder learns how to
/// copy and delete its record where it is made (`MakeRecord`), so the object
/// can clone and release them without knowing their insides. The two
/// operations sit in one table per record type, so that a holder is two
/// pointers: a design object carries a dozen holders, mostly empty.

#include <memory>
#include <type_traits>
#include <utility>

template <class T>
class CQN_OwnedRecord
{
public:
    CQN_OwnedRecord() = default;
    CQN_OwnedRecord(std::nullptr_t) {}
    CQN_OwnedRecord(CQN_OwnedRecord&& other) noexcept { Swap(other); }
    CQN_OwnedRecord& operator=(CQN_OwnedRecord&& other) noexcept
    {
        CQN_OwnedRecord(std::move(other)).Swap(*this);
        return *this;
    }
    CQN_OwnedRecord(const CQN_OwnedRecord&) = delete;
    CQN_OwnedRecord& operator=(const CQN_OwnedRecord&) = delete;
    ~CQN_OwnedRecord() { reset(); }

    /// Takes ownership of a record made by the caller.
    static CQN_OwnedRecord Adopt(std::unique_ptr<T> record)
    {
        static constexpr Operations kOperations{[](T* p) { std::default_delete<T>{}(p); }, [] {
                                                    if constexpr (std::is_copy_constructible_v<T>)
                                                        return +[](const T* p) { return std::make_unique<T>(*p).release(); };
                                                    else
                                                        return static_cast<T* (*)(const T*)>(nullptr);
                                                }()};
        CQN_OwnedRecord r;
        r.ptr_ = record.release();
        r.operations_ = &kOperations;
        return r;
    }

    [[nodiscard]] T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }

    /// A deep copy made with the record's own copy constructor; empty for
    /// empty and for records that cannot be copied (a drawing surface).
    [[nodiscard]] CQN_OwnedRecord Clone() const
    {
        CQN_OwnedRecord r;
        if (ptr_ && operations_->clone) {
            r.ptr_ = operations_->clone(ptr_);
            r.operations_ = operations_;
        }
        return r;
    }

    void reset()
    {
        if (ptr_)
            operations_->destroy(ptr_);
        ptr_ = nullptr;
    }

private:
    struct Operations
    {
        void (*destroy)(T*);
        T* (*clone)(const T*); ///< null for records that cannot be copied
    };

    void Swap(CQN_OwnedRecord& o) noexcept
    {
        std::swap(ptr_, o.ptr_);
        std::swap(operations_, o.operations_);
    }

    T* ptr_ = nullptr;
    const Operations* operations_ = nullptr;
};

/// Makes a record of a complete type, owned by a holder.
template <class T, class... Args>
CQN_OwnedRecord<T> MakeRecord(Args&&... args)
{
    return CQN_OwnedRecord<T>::Adopt(std::make_unique<T>(std::forward<Args>(args)...));
}
