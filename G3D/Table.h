#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace G3D {

// A hash map from K to V with separate chaining. Iteration runs bucket by bucket, and within a bucket
// in insertion order; the order changes when the table grows. Entries expose `key` and `value`.
// References to values stay valid until the next insertion.
template <class K, class V, class Hash = std::hash<K>> class Table {
public:
    struct Entry {
        K key;
        V value;
    };

    template <bool Const> class IteratorT {
    public:
        using BucketList =
            std::conditional_t<Const, const std::vector<std::vector<Entry>>, std::vector<std::vector<Entry>>>;
        using EntryRef = std::conditional_t<Const, const Entry&, Entry&>;
        using EntryPtr = std::conditional_t<Const, const Entry*, Entry*>;

        IteratorT(BucketList* buckets, std::size_t bucket, std::size_t index)
            : buckets_(buckets), bucket_(bucket), index_(index) {
            skipEmpty();
        }
        EntryRef operator*() const { return (*buckets_)[bucket_][index_]; }
        EntryPtr operator->() const { return &(*buckets_)[bucket_][index_]; }
        IteratorT& operator++() {
            ++index_;
            skipEmpty();
            return *this;
        }
        bool operator==(const IteratorT& o) const { return bucket_ == o.bucket_ && index_ == o.index_; }
        bool operator!=(const IteratorT& o) const { return !(*this == o); }
        // G3D-style loop test: `for (auto it = t.begin(); it.hasMore(); ++it)`.
        bool hasMore() const { return bucket_ < buckets_->size(); }

    private:
        void skipEmpty() {
            while (bucket_ < buckets_->size() && index_ >= (*buckets_)[bucket_].size()) {
                ++bucket_;
                index_ = 0;
            }
        }
        BucketList* buckets_;
        std::size_t bucket_;
        std::size_t index_;
    };
    using Iterator = IteratorT<false>;
    using ConstIterator = IteratorT<true>;

    Table() : buckets_(8) {}

    int size() const { return static_cast<int>(size_); }
    bool empty() const { return size_ == 0; }

    // Inserts or overwrites.
    void set(const K& key, const V& value) { (*this)[key] = value; }

    // The value under `key`; throws std::out_of_range when there is none.
    V& get(const K& key) {
        Entry* e = find(key);
        if (e == nullptr) {
            throw std::out_of_range("G3D::Table::get: key not found");
        }
        return e->value;
    }
    const V& get(const K& key) const { return const_cast<Table*>(this)->get(key); }
    // Copies the value under `key` into `out`; false (and `out` untouched) when there is none.
    bool get(const K& key, V& out) const {
        const Entry* e = const_cast<Table*>(this)->find(key);
        if (e == nullptr) {
            return false;
        }
        out = e->value;
        return true;
    }
    // Pointer to the value under `key`, null when there is none.
    V* getPointer(const K& key) {
        Entry* e = find(key);
        return e == nullptr ? nullptr : &e->value;
    }

    bool containsKey(const K& key) const { return const_cast<Table*>(this)->find(key) != nullptr; }

    // True when an entry was removed.
    bool remove(const K& key) {
        std::vector<Entry>& bucket = buckets_[bucketOf(key)];
        for (std::size_t i = 0; i < bucket.size(); ++i) {
            if (bucket[i].key == key) {
                bucket.erase(bucket.begin() + static_cast<std::ptrdiff_t>(i));
                --size_;
                return true;
            }
        }
        return false;
    }

    // The value under `key`, inserted value-initialised when absent.
    V& operator[](const K& key) {
        if (Entry* e = find(key)) {
            return e->value;
        }
        if (size_ + 1 > buckets_.size()) {
            rehash(buckets_.size() * 2);
        }
        std::vector<Entry>& bucket = buckets_[bucketOf(key)];
        bucket.push_back(Entry{key, V()});
        ++size_;
        return bucket.back().value;
    }

    void clear() {
        for (auto& b : buckets_) {
            b.clear();
        }
        size_ = 0;
    }

    Iterator begin() { return Iterator(&buckets_, 0, 0); }
    Iterator end() { return Iterator(&buckets_, buckets_.size(), 0); }
    ConstIterator begin() const { return ConstIterator(&buckets_, 0, 0); }
    ConstIterator end() const { return ConstIterator(&buckets_, buckets_.size(), 0); }

private:
    std::size_t bucketOf(const K& key) const { return Hash()(key) % buckets_.size(); }

    Entry* find(const K& key) {
        for (Entry& e : buckets_[bucketOf(key)]) {
            if (e.key == key) {
                return &e;
            }
        }
        return nullptr;
    }

    void rehash(std::size_t count) {
        std::vector<std::vector<Entry>> old(count);
        old.swap(buckets_);
        for (auto& bucket : old) {
            for (Entry& e : bucket) {
                buckets_[bucketOf(e.key)].push_back(std::move(e));
            }
        }
    }

    std::vector<std::vector<Entry>> buckets_;
    std::size_t size_ = 0;
};

} // namespace G3D
