#pragma once

// Counts heap allocations made through operator new on the calling thread while a
// ScopedAllocationCount is alive; the test binary replaces the global operator new for this.
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    long allocations() const;

private:
    long startCount;
};
