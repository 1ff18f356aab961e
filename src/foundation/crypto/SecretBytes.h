#pragma once
/// A byte vector whose storage is overwritten with zeros before it is freed,
/// for keys, passwords and opened plaintext. Growth copies through the
/// allocator, so no earlier copy is left behind unwiped either.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

template <class T> struct WipingAllocator
{
    using value_type = T;

    WipingAllocator() noexcept = default;
    template <class U> WipingAllocator(const WipingAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return std::allocator<T>{}.allocate(count); }
    void deallocate(T* block, std::size_t count) noexcept
    {
        // Volatile stores, so the compiler cannot drop them as dead.
        volatile unsigned char* bytes = reinterpret_cast<volatile unsigned char*>(block);
        for (std::size_t i = 0; i < count * sizeof(T); ++i)
            bytes[i] = 0;
        std::allocator<T>{}.deallocate(block, count);
    }

    template <class U> bool operator==(const WipingAllocator<U>&) const noexcept { return true; }
};

using SecretBytes = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;
