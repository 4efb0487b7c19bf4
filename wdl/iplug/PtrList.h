// PtrList<T>: a list of pointers kept in a HeapBuffer (count = used bytes / pointer size). The list
// owns its elements only when its owner says so: Empty(true) deletes them, the destructor never does.
#pragma once

#include "HeapBuffer.h"

#include <cstring>

template <class T> class PtrList
{
public:
    explicit PtrList(int granularity = HeapBuffer::kDefaultGranularity) : buffer(granularity) {}
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;

    int GetSize() const { return buffer.GetSize() / static_cast<int>(sizeof(T*)); }

    // Null outside 0 .. size - 1.
    T* Get(int index) const
    {
        if (index < 0 || index >= GetSize())
            return nullptr;
        return Slots()[index];
    }

    // Appends; null (and the list unchanged) when memory ran out.
    T* Add(T* item) { return Insert(GetSize(), item); }

    // Inserts before index (limited to 0 .. size); null (and the list unchanged) when memory ran out.
    T* Insert(int index, T* item)
    {
        const int count = GetSize();
        if (index < 0)
            index = 0;
        if (index > count)
            index = count;
        if (!buffer.Resize((count + 1) * static_cast<int>(sizeof(T*)), false))
            return nullptr;
        T** slots = Slots();
        std::memmove(slots + index + 1, slots + index, static_cast<size_t>(count - index) * sizeof(T*));
        slots[index] = item;
        return item;
    }

    // From the last element to the first; with deleteElements each is deleted before its slot goes.
    void Empty(bool deleteElements = false)
    {
        if (deleteElements)
        {
            for (int count = GetSize(); count > 0; --count)
            {
                delete Slots()[count - 1];
                buffer.Resize((count - 1) * static_cast<int>(sizeof(T*)), false);
            }
        }
        buffer.Resize(0, true);
    }

private:
    T** Slots() const { return static_cast<T**>(buffer.Get()); }

    HeapBuffer buffer;
};
