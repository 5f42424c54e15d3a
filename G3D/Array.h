#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace G3D {

// A dynamic array with int sizes and indices (a thin wrapper of std::vector). `clear` and `resize`
// keep the capacity, so a reused array stops allocating once it has reached its largest size.
template <class T> class Array {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Array() = default;
    Array(std::initializer_list<T> values) : data_(values) {}

    int size() const { return static_cast<int>(data_.size()); }
    int length() const { return size(); }
    bool empty() const { return data_.empty(); }
    bool isEmpty() const { return data_.empty(); }

    void append(const T& value) { data_.push_back(value); }
    void append(T&& value) { data_.push_back(std::move(value)); }
    void append(const T& a, const T& b) {
        data_.push_back(a);
        data_.push_back(b);
    }
    void append(const Array<T>& other) { data_.insert(data_.end(), other.data_.begin(), other.data_.end()); }
    void push(const T& value) { data_.push_back(value); }
    // Removes and returns the last element; the array must not be empty.
    T pop() {
        T value = std::move(data_.back());
        data_.pop_back();
        return value;
    }
    void popDiscard() { data_.pop_back(); }

    // Index unchecked, as with std::vector.
    T& operator[](int i) { return data_[static_cast<std::size_t>(i)]; }
    const T& operator[](int i) const { return data_[static_cast<std::size_t>(i)]; }
    // The last element; the array must not be empty.
    T& last() { return data_.back(); }
    const T& last() const { return data_.back(); }
    T& first() { return data_.front(); }
    const T& first() const { return data_.front(); }

    void clear() { data_.clear(); }
    void fastClear() { data_.clear(); }
    // New elements are value-initialised.
    void resize(int n) { data_.resize(static_cast<std::size_t>(n)); }
    void reserve(int n) { data_.reserve(static_cast<std::size_t>(n)); }

    bool contains(const T& value) const {
        return std::find(data_.begin(), data_.end(), value) != data_.end();
    }
    // Index of the first element equal to `value`, −1 when there is none.
    int findIndex(const T& value) const {
        auto it = std::find(data_.begin(), data_.end(), value);
        return it == data_.end() ? -1 : static_cast<int>(it - data_.begin());
    }
    // Removes element i, keeping the order of the rest.
    void remove(int i) { data_.erase(data_.begin() + i); }
    // Removes element i by moving the last element into its place.
    void fastRemove(int i) {
        data_[static_cast<std::size_t>(i)] = std::move(data_.back());
        data_.pop_back();
    }

    // Not stable.
    void sort() { std::sort(data_.begin(), data_.end()); }
    template <class LessThan> void sort(LessThan lessThan) {
        std::sort(data_.begin(), data_.end(), lessThan);
    }

    T* getCArray() { return data_.data(); }
    const T* getCArray() const { return data_.data(); }

    iterator begin() { return data_.begin(); }
    iterator end() { return data_.end(); }
    const_iterator begin() const { return data_.begin(); }
    const_iterator end() const { return data_.end(); }

    bool operator==(const Array<T>& other) const { return data_ == other.data_; }
    bool operator!=(const Array<T>& other) const { return data_ != other.data_; }

private:
    std::vector<T> data_;
};

} // namespace G3D
