/*
 * Counts allocator calls per thread by replacing the global operator new and delete and, where the
 * build permits, the malloc family too. Each replacement adds one to a thread-local counter and
 * hands the call to the underlying allocator. The operators reach that allocator through the raw
 * helpers, which bypass the counting malloc and free, so one new or delete counts once.
 * ScopedAllocationCount notes both counters when it is built and later reports how far they have
 * moved; nothing is ever reset, so scopes can nest.
 */
#include "support/AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

// The sanitizers' runtimes bring their own malloc and free and must see every call to them: a
// second definition here would take the calls away from them. There (and off glibc, which offers
// no way to reach its allocator under another name) only operator new and delete are counted.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define MORVALA_REPLACES_MALLOC 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define MORVALA_REPLACES_MALLOC 0
 #endif
#endif
#ifndef MORVALA_REPLACES_MALLOC
 #if defined(__GLIBC__)
  // __GLIBC__ is defined by the C library's own headers, so this test has to stay below the
  // includes. The branch is also reached when __has_feature exists but reports no sanitizer, since
  // the macro is then still undefined.
  #define MORVALA_REPLACES_MALLOC 1
 #else
  #define MORVALA_REPLACES_MALLOC 0
 #endif
#endif

namespace
{
// Plain counters in the executable's own thread-local block: reading them never allocates, even
// from inside malloc.
thread_local long allocationsOnThisThread = 0;
// A block taken on one thread and freed on another adds to the second thread's releases, so the
// two counts of one thread need not balance.
thread_local long releasesOnThisThread = 0;
} // namespace

#if MORVALA_REPLACES_MALLOC
// glibc's allocator under its own names: the replacements below count and pass every call on,
// so the whole process keeps using the one heap.
extern "C"
{
void* __libc_malloc (std::size_t) noexcept;
void* __libc_calloc (std::size_t, std::size_t) noexcept;
void* __libc_realloc (void*, std::size_t) noexcept;
void* __libc_memalign (std::size_t, std::size_t) noexcept;
void* __libc_valloc (std::size_t) noexcept;
void* __libc_pvalloc (std::size_t) noexcept;
void __libc_free (void*) noexcept;

void* malloc (std::size_t size) noexcept
{
    ++allocationsOnThisThread;
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size) noexcept
{
    ++allocationsOnThisThread;
    return __libc_calloc (count, size);
}

// Counts as one allocation whether the block grows, shrinks or moves. The old block of a move is
// given back inside glibc, past the free below, so it does not show as a release.
void* realloc (void* p, std::size_t size) noexcept
{
    ++allocationsOnThisThread;
    return __libc_realloc (p, size);
}

void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    ++allocationsOnThisThread;
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    ++allocationsOnThisThread;
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
{
    // Counted before the arguments are checked: the counters record calls, not blocks obtained, so
    // a rejected or failed request shows as well.
    ++allocationsOnThisThread;
    // Alignment must be a power of two and a multiple of the pointer size. With 8-byte pointers,
    // 24 passes the first test but fails the second (24 & 23 is 16); 0 passes both and needs the
    // third.
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0)
        return EINVAL;
    // The block goes through a local so that *result stays untouched on failure. Errors are
    // reported by the return value.
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *result = p;
    return 0;
}

void* valloc (std::size_t size) noexcept
{
    ++allocationsOnThisThread;
    return __libc_valloc (size);
}

void* pvalloc (std::size_t size) noexcept
{
    ++allocationsOnThisThread;
    return __libc_pvalloc (size);
}

void free (void* p) noexcept
{
    // Freeing null is a legal no-op and gives no memory back, so it is passed on without being
    // counted.
    if (p != nullptr)
        ++releasesOnThisThread;
    __libc_free (p);
}
} // extern "C"
#endif

namespace
{
// What operator new and delete sit on, without counting a second time.
void* rawAllocate (std::size_t size)
{
#if MORVALA_REPLACES_MALLOC
    return __libc_malloc (size);
#else
    return std::malloc (size);
#endif
}

void* rawAllocateAligned (std::size_t size, std::size_t alignment)
{
#if MORVALA_REPLACES_MALLOC
    return __libc_memalign (alignment, size);
#else
    // std::aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 20
    // bytes at alignment 16 become 35 / 16 * 16 = 32.
    return std::aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment);
#endif
}

void rawFree (void* p)
{
#if MORVALA_REPLACES_MALLOC
    __libc_free (p);
#else
    std::free (p);
#endif
}

void* allocate (std::size_t size)
{
    ++allocationsOnThisThread;
    // operator new must return a non-null pointer even for size 0, while malloc (0) may return
    // null, which would be taken here for exhausted memory. Asking for one byte avoids that.
    if (void* p = rawAllocate (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    ++allocationsOnThisThread;
    if (void* p = rawAllocateAligned (size == 0 ? 1 : size, static_cast<std::size_t> (alignment)))
        return p;
    throw std::bad_alloc();
}

// Serves plain and aligned blocks alike, because free accepts what either raw allocation helper
// returns.
void release (void* p) noexcept
{
    if (p != nullptr)
        ++releasesOnThisThread;
    rawFree (p);
}
} // namespace

// The counters belong to the current thread, so the object has to be read on the thread that built
// it. If the allocation counter stood at 10 here and stands at 13 later, allocations() gives 3.
ScopedAllocationCount::ScopedAllocationCount()
    : startAllocations (allocationsOnThisThread), startReleases (releasesOnThisThread)
{
}

ScopedAllocationCount::~ScopedAllocationCount() = default;
long ScopedAllocationCount::allocations() const { return allocationsOnThisThread - startAllocations; }
long ScopedAllocationCount::releases() const { return releasesOnThisThread - startReleases; }
bool ScopedAllocationCount::countsMallocAndFree() { return MORVALA_REPLACES_MALLOC != 0; }

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The function is noexcept, so an escaping bad_alloc would end the program; it becomes the
    // null pointer nothrow callers test for. The failed attempt has already been counted by then.
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, a); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, a); } catch (...) { return nullptr; }
}

// The size and alignment that some forms receive are not needed to free a block, so every form
// comes down to release().
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
