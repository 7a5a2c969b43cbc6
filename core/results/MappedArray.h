#pragma once
// A growing array of plain values whose memory is mapped from the system:
// growing remaps its pages instead of copying its bytes, and fresh pages are
// zero and cost nothing until first written. A vector's doubling copies
// everything at once, which for the hundreds of megabytes of a result list of
// millions of lines holds up the thread that appends (the UI thread) for
// seconds; here a growth costs a system call, not a copy.

#include <cstddef>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <type_traits>
#include <unistd.h>
#include <utility>

template <typename T>
class MappedArray
{
    static_assert(std::is_trivially_copyable_v<T>, "the bytes are moved by the system");

public:
    MappedArray() = default;
    // count values whose bytes are all zero.
    explicit MappedArray(std::size_t count)
    {
        reserve(count);
        m_size = count;
    }
    ~MappedArray() { release(); }
    MappedArray(MappedArray&& other) noexcept { take(other); }
    MappedArray& operator=(MappedArray&& other) noexcept
    {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    MappedArray(const MappedArray&) = delete;
    MappedArray& operator=(const MappedArray&) = delete;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }

    void push_back(const T& value)
    {
        if (m_size == m_capacity)
            reserve(m_size + 1);
        m_data[m_size++] = value;
    }

    void append(const T* values, std::size_t count)
    {
        if (count == 0)
            return;
        if (count > m_capacity - m_size)
            reserve(m_size + count);
        std::memcpy(static_cast<void*>(m_data + m_size), values, count * sizeof(T));
        m_size += count;
    }

    // Asks for huge pages where the mapping spans them: a table read at
    // random then costs far fewer TLB misses and page faults. Only a hint.
    void adviseHugePages()
    {
        if (m_data)
            ::madvise(m_data, m_bytes, MADV_HUGEPAGE);
    }

    // The same for the room every growth maps from now on, once it spans
    // a huge page: for an array that grows large and is written as it grows,
    // the system then clears and maps its memory in far fewer faults.
    void preferHugePages()
    {
        m_hugePages = true;
        adviseHugePages();
    }

    // Empties the array and gives its memory back.
    void clear() { release(); }

private:
    static std::size_t pageSize()
    {
        static const std::size_t size = std::size_t(::sysconf(_SC_PAGESIZE));
        return size;
    }

    // Room for at least count values: double the room, at least one page.
    void reserve(std::size_t count)
    {
        std::size_t capacity = m_capacity == 0 ? 1 : m_capacity * 2;
        if (capacity < count)
            capacity = count;
        if (capacity > (std::size_t(-1) - pageSize()) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = (capacity * sizeof(T) + pageSize() - 1) / pageSize() * pageSize();
        void* memory = m_data ? ::mremap(m_data, m_bytes, bytes, MREMAP_MAYMOVE)
                              : ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            throw std::bad_alloc();
        m_data = static_cast<T*>(memory);
        m_bytes = bytes;
        m_capacity = bytes / sizeof(T);
        if (m_hugePages && bytes >= kHugePageBytes)
            ::madvise(m_data, m_bytes, MADV_HUGEPAGE);
    }

    static constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

    void release()
    {
        if (m_data)
            ::munmap(m_data, m_bytes);
        m_data = nullptr;
        m_size = m_capacity = m_bytes = 0;
    }

    void take(MappedArray& other)
    {
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_bytes = std::exchange(other.m_bytes, 0);
        m_hugePages = other.m_hugePages;
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    std::size_t m_bytes = 0;
    bool m_hugePages = false;
};
