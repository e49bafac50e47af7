#include "processor/UserBankLock.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// How long to wait between tries: another program holds the lock for one read and write of the
// bank, a few milliseconds for a bank of a thousand presets.
constexpr int kRetryMs = 2;

// Two bytes of the lock file are locked, one after the other. The bank's own byte is held for a
// change; the turnstile's byte only while waiting for it. A program that has just finished a
// change must pass the turnstile again, which the waiting program holds, so two programs saving
// back to back take turns instead of one of them waiting for ever.
constexpr off_t kTurnstileByte = 0;
constexpr off_t kBankByte = 1;

enum class Outcome
{
    locked,
    busy,
    unsupported
};

Outcome lockByte (int descriptor, off_t byte, juce::uint32 deadlineMs)
{
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = byte;
    range.l_len = 1;

    for (;;)
    {
        if (::fcntl (descriptor, F_SETLK, &range) == 0)
            return Outcome::locked;

        if (errno == EINTR)
            continue;

        if (errno != EAGAIN && errno != EACCES)
            return Outcome::unsupported;

        if (juce::Time::getMillisecondCounter() >= deadlineMs)
            return Outcome::busy;

        juce::Thread::sleep (kRetryMs);
    }
}

void unlockByte (int descriptor, off_t byte)
{
    struct flock range {};
    range.l_type = F_UNLCK;
    range.l_whence = SEEK_SET;
    range.l_start = byte;
    range.l_len = 1;
    ::fcntl (descriptor, F_SETLK, &range);
}
} // namespace

UserBankLock::UserBankLock (const juce::File& bank, int waitMs)
{
    descriptor = ::open (lockFileOf (bank).getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);

    if (descriptor < 0)
        return;

    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (juce::jmax (0, waitMs));
    const auto turnstile = lockByte (descriptor, kTurnstileByte, deadline);

    // A file system without locks (some network shares) cannot order the programs; the change
    // goes ahead as it did before there was a lock.
    if (turnstile == Outcome::unsupported)
    {
        state = State::held;
        return;
    }

    if (turnstile == Outcome::busy)
    {
        state = State::busy;
        return;
    }

    const auto bankLock = lockByte (descriptor, kBankByte, deadline);
    unlockByte (descriptor, kTurnstileByte);
    state = bankLock == Outcome::busy ? State::busy : State::held;
}

UserBankLock::~UserBankLock()
{
    // Closing the file releases the lock, as the system does for a program that ends however it
    // ends. The file stays: removing it while another program waits on it would let a third one
    // lock a new file of the same name beside them.
    if (descriptor >= 0)
        ::close (descriptor);
}

juce::File UserBankLock::lockFileOf (const juce::File& bank)
{
    return bank.getSiblingFile ("." + bank.getFileName() + ".lock");
}
