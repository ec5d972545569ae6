// A working list of a size known up front, on the stack while it is small and on the heap beyond:
// for copies and scratch lists made on paths that run every frame, where nearly every list is short.
#pragma once

#include <cstddef>
#include <memory>

namespace engine {

template <class T, std::size_t N>
class SmallBuffer {
public:
    // `size` default-initialised items: plain values (pointers, numbers) hold nothing until written.
    explicit SmallBuffer(std::size_t size) : size_(size) {
        if (size > N) {
            heap_.reset(new T[size]);
            data_ = heap_.get();
        }
    }
    SmallBuffer(const SmallBuffer&) = delete;
    SmallBuffer& operator=(const SmallBuffer&) = delete;

    std::size_t size() const { return size_; }
    T* data() { return data_; }
    T& operator[](std::size_t i) { return data()[i]; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }

private:
    T stack_[N];
    std::unique_ptr<T[]> heap_;
    T* data_ = stack_;
    std::size_t size_;
};

}  // namespace engine
