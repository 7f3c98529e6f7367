// An owning array of mesh elements indexed from 1 to n, as the mesh numbering is.
// Element references stay valid until the array is reset or destroyed.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

template <typename T>
class mesh_array {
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
        elements_.reset(new (std::nothrow) T[static_cast<size_t>(n)]());
        if (!elements_) return false;
        size_ = n;
        return true;
    }
    void reset() {
        elements_.reset();
        size_ = 0;
    }

    T& operator[](int32_t i) {
        assert(i >= 1 && i <= size_ && "mesh index out of range");
        return elements_[static_cast<size_t>(i - 1)];
    }
    const T& operator[](int32_t i) const {
        assert(i >= 1 && i <= size_ && "mesh index out of range");
        return elements_[static_cast<size_t>(i - 1)];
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
    std::unique_ptr<T[]> elements_;
    int32_t size_ = 0;
};
