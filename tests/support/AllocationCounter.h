#pragma once

// Counts the calls of the allocator made on the calling thread while a ScopedAllocationCount is
// alive: operator new and delete in all their forms and, where the test binary can replace them
// (see countsMallocAndFree), malloc, calloc, realloc, the aligned allocations and free, which the
// framework's containers call directly. The test binary replaces these functions for this.
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    // Calls that take memory: new, malloc, calloc, realloc and the aligned forms.
    long allocations() const;

    // Calls that give memory back: delete and free of anything but a null pointer.
    long releases() const;

    // False in sanitizer builds: their runtimes own malloc and free, so only operator new and
    // delete are counted there.
    static bool countsMallocAndFree();

private:
    long startAllocations;
    long startReleases;
};
