// An owning array of mesh elements indexed from 1 to n, as the mesh numbering is.
// Element references stay valid until the array is reset or destroyed. Large arrays
// are fresh huge-page mappings: few page faults, and no clearing pass of their own,
// so the threads that fill a big mesh first touch its storage.
#pragma once

#include <sys/mman.h>

#include <atomic>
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

#if defined(__SANITIZE_ADDRESS__)
#define ORBALIND_MESH_STORAGE_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORBALIND_MESH_STORAGE_ON_HEAP 1
#endif
#endif

// Bytes of mesh storage held in mappings of their own (the heap's share is the heap's).
inline std::atomic<int64_t> mapped_bytes{0};

// How a block is given back: `mapped` is the length of its own mapping, 0 for a heap block.
struct release {
    size_t mapped = 0;
    void operator()(void* p) const {
        if (mapped == 0) {
            std::free(p);
            return;
        }
        ::munmap(p, mapped);
        mapped_bytes -= int64_t(mapped);
    }
};

// Fresh pages for `bytes`, aligned to a huge page and asked to be backed by huge pages
// (all but the part past the last whole huge page, which keeps small pages, so that the
// array holds no more memory than its size); the system hands them out cleared at the
// first touch, so whichever threads fill the array also pay for its pages. Null when
// the system has no room; `mapped` gets the length to give back.
inline void* map_cleared(size_t bytes, size_t& mapped) {
    constexpr size_t small_page = 4096;
    const size_t length = (bytes + small_page - 1) / small_page * small_page;
    if (length < bytes || length > SIZE_MAX - huge_page) return nullptr;
    void* raw = ::mmap(nullptr, length + huge_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + huge_page - 1) / huge_page * huge_page;
    if (aligned > start) ::munmap(raw, aligned - start);
    const uintptr_t tail = start + length + huge_page - (aligned + length);
    if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + length), tail);
    void* p = reinterpret_cast<void*>(aligned);
    ::madvise(p, length, MADV_HUGEPAGE);
    mapped = length;
    mapped_bytes += int64_t(length);
    return p;
}

// Storage for `bytes`, aligned for any element; null when there is no room. `cleared`
// tells whether it comes zero-filled. Under the address sanitizer every block is a heap
// block, so that reads past an array's end are caught.
inline void* obtain(size_t bytes, release& how, bool& cleared) {
    how.mapped = 0;
    cleared = false;
#ifndef ORBALIND_MESH_STORAGE_ON_HEAP
    if (bytes >= huge_threshold) {
        void* p = map_cleared(bytes, how.mapped);
        cleared = p != nullptr;
        return p;
    }
#endif
    return std::malloc(bytes == 0 ? 1 : bytes);
}

// Whether a value-initialised T is all zero bytes, so that cleared storage already holds it.
template <typename T>
bool zero_is_default() {
    const T value{};
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (size_t k = 0; k < sizeof(T); ++k)
        if (bytes[k] != 0) return false;
    return true;
}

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
        mesh_storage::release how;
        bool cleared = false;
        void* raw = mesh_storage::obtain(count * sizeof(T), how, cleared);
        if (!raw) return false;
        T* first = static_cast<T*>(raw);
        if (!cleared || !mesh_storage::zero_is_default<T>())
            for (size_t i = 0; i < count; ++i) new (first + i) T();
        elements_ = std::unique_ptr<T, mesh_storage::release>(first, how);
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
