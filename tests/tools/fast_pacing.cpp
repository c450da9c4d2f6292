// fast_pacing.cpp -- preloaded into a game or demo under test: the sleep its frame-rate limiter takes after every
// frame returns at once, so frames follow each other as fast as they are drawn. For tests whose states are frame
// numbers (see the frame counter): hundreds or thousands of frames without waiting out a sixtieth of a second each.
//
// The graphics library sleeps through the C library's nanosleep, which a preload stands in for whether the library
// is linked shared or statically. A Windows build run under Wine sleeps in Sleep(), which Wine carries out as a wait
// on no descriptors at all (select, or poll and its kin), repeated until the time is up: a wait on nothing that
// says its time is up ends that too. Waits on descriptors are real waits and go on as before. Only the main
// thread's sleeps go: that is where the game's loop runs.
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

namespace {

bool OnMainThread()
{
    return gettid() == getpid();
}

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int nanosleep(const timespec* request, timespec* remaining)
{
    using Sleep = int (*)(const timespec*, timespec*);
    static const Sleep next = Next<Sleep>("nanosleep");
    if (OnMainThread())
        return 0;
    return next(request, remaining);
}

extern "C" int clock_nanosleep(clockid_t clock, int flags, const timespec* request, timespec* remaining)
{
    using Sleep = int (*)(clockid_t, int, const timespec*, timespec*);
    static const Sleep next = Next<Sleep>("clock_nanosleep");
    if (OnMainThread())
        return 0;
    return next(clock, flags, request, remaining);
}

// The waits below end at once, as if their time were up, only when they wait on no descriptor for a set time.
extern "C" int select(int count, fd_set* reads, fd_set* writes, fd_set* errors, timeval* timeout)
{
    using Select = int (*)(int, fd_set*, fd_set*, fd_set*, timeval*);
    static const Select next = Next<Select>("select");
    if (count == 0 && timeout && OnMainThread())
        return 0;
    return next(count, reads, writes, errors, timeout);
}

extern "C" int pselect(int count, fd_set* reads, fd_set* writes, fd_set* errors, const timespec* timeout,
                       const sigset_t* mask)
{
    using Select = int (*)(int, fd_set*, fd_set*, fd_set*, const timespec*, const sigset_t*);
    static const Select next = Next<Select>("pselect");
    if (count == 0 && timeout && OnMainThread())
        return 0;
    return next(count, reads, writes, errors, timeout, mask);
}

extern "C" int poll(pollfd* descriptors, nfds_t count, int timeout)
{
    using Poll = int (*)(pollfd*, nfds_t, int);
    static const Poll next = Next<Poll>("poll");
    if (count == 0 && timeout >= 0 && OnMainThread())
        return 0;
    return next(descriptors, count, timeout);
}

extern "C" int ppoll(pollfd* descriptors, nfds_t count, const timespec* timeout, const sigset_t* mask)
{
    using Poll = int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*);
    static const Poll next = Next<Poll>("ppoll");
    if (count == 0 && timeout && OnMainThread())
        return 0;
    return next(descriptors, count, timeout, mask);
}
