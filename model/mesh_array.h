// An owning array of mesh elements indexed from 1 to n, as the mesh numbering is.
// Element references stay valid until the array is reset or destroyed. Large arrays
// ask the system for huge pages, which makes building a big mesh mostly free of page faults.
#pragma once

#include <sys/mman.h>

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace mesh_storage {

constexpr size_t huge_page = size_t{2} << 20;
// Below this the ordinary heap serves better.
constexpr size_t huge_threshold = size_t{8} << 20;

// Storage for `bytes`, aligned for any element; null when the heap has no room.
inline void* obtain(size_t bytes) {
    if (bytes >= huge_threshold) {
        void* p = nullptr;
        if (::posix_memalign(&p, huge_page, bytes) != 0) return nullptr;
        ::madvise(p, bytes, MADV_HUGEPAGE);
        return p;
    }
    return std::malloc(bytes == 0 ? 1 : bytes);
}

struct release {
    void operator()(void* p) const { std::free(p); }
};

}  // namespace mesh_storage

template <typename T>
class mesh_array {
    static_assert(std::is_trivially_destructible_v<T>, "mesh elements are plain records");

public:
    mesh_array() = default;
    mesh_array(const mesh_array&) = delete;
    mesh_array& operator=(const mesh_array&) = delete;
    mesh_array(mesh_array&&) noexcept = default;
    mesh_array& operator=(mesh_array&&) noexcept = default;

    // Allocates n value-initialised elements, 1..n; false when the heap has no room
    // (the array is then empty).
    bool allocate(int32_t n) {
        reset();
        if (n <= 0) return true;
        const size_t count = static_cast<size_t>(n);
        if (count > SIZE_MAX / sizeof(T)) return false;
        void* raw = mesh_storage::obtain(count * sizeof(T));
        if (!raw) return false;
        T* first = static_cast<T*>(raw);
        for (size_t i = 0; i < count; ++i) new (first + i) T();
        elements_.reset(first);
        size_ = n;
        return true;
    }
    void reset() {
        elements_.reset();
        size_ = 0;
    }

    T& operator[](int32_t i) {
        assert(i >= 1 && i <= size_ && "mesh index out of range");
        return elements_.get()[static_cast<size_t>(i - 1)];
    }
    const T& operator[](int32_t i) const {
        assert(i >= 1 && i <= size_ && "mesh index out of range");
        return elements_.get()[static_cast<size_t>(i - 1)];
    }
    // Number of the element a reference points at, 1..n; the reference must be into this array.
    int32_t number_of(const T* element) const {
        assert(element >= elements_.get() && element < elements_.get() + size_);
        return static_cast<int32_t>(element - elements_.get()) + 1;
    }

    int32_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* begin() { return elements_.get(); }
    T* end() { return elements_.get() + size_; }
    const T* begin() const { return elements_.get(); }
    const T* end() const { return elements_.get() + size_; }

private:
    std::unique_ptr<T, mesh_storage::release> elements_;
    int32_t size_ = 0;
};
