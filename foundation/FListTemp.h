#pragma once

#include "foundation/FObject.h"

// Owning list of pointers behind every collection. The first Add makes room
// for 10 items; after that the array doubles, so a list of a whole package's
// files (one entry per file) is built in linear time. Index access outside the
// range gives null.
template <class T>
class FListTemp : public FObject {
public:
    FListTemp() = default;
    ~FListTemp() override { Clear(); }

    void Add(T* item)
    {
        if (count >= capacity) {
            capacity += capacity < growStep ? growStep : capacity;
            T** grown = new T*[capacity];
            for (int i = 0; i < count; ++i)
                grown[i] = items[i];
            delete[] items;
            items = grown;
        }
        items[count++] = item;
    }

    T* GetAt(int i) const
    {
        if (items == nullptr || i < 0 || i >= count)
            return nullptr;
        return items[i];
    }

    int Count() const { return count; }
    int Capacity() const { return capacity; }

    // Exchanges the items (and their ownership) with other's, in constant time.
    void Swap(FListTemp& other)
    {
        T** items0 = items;
        int count0 = count, capacity0 = capacity;
        items = other.items, count = other.count, capacity = other.capacity;
        other.items = items0, other.count = count0, other.capacity = capacity0;
    }

    void Clear()
    {
        if (ownsItems) {
            for (int i = 0; i < count; ++i)
                delete items[i];
        }
        delete[] items;
        items = nullptr;
        count = 0;
        capacity = 0;
    }

private:
    bool ownsItems = true;
    T** items = nullptr;
    int count = 0;
    int growStep = 10;
    int capacity = 0;
};
