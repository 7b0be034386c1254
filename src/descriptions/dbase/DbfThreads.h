#pragma once

#include <QtGlobal>
#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// The work on a large table's records shared out over a few threads: each one reads the
// records and writes only its own part of the result.
namespace DbfThreads {

// Tables this large are worked on with up to this many threads.
inline constexpr quint32 kThreaded = 1 << 16;
inline constexpr unsigned kMaxThreads = 4;

// The threads a large piece of work is shared out over.
inline unsigned threadsAtMost()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
}

inline unsigned threadsFor(quint32 records)
{
    return records >= kThreaded ? threadsAtMost() : 1u;
}

// The records from 1 to count that part `part` of `parts` takes, first and last.
inline std::pair<quint32, quint32> rangeOf(quint32 count, unsigned part, unsigned parts)
{
    return {quint32(quint64(count) * part / parts) + 1,
            quint32(quint64(count) * (part + 1) / parts)};
}

// Runs work(0) .. work(threads - 1), each on a thread of its own but the first, which runs
// here; a thread that cannot be had leaves its share to this one.
template <typename Work> void run(unsigned threads, const Work &work)
{
    std::vector<std::thread> helpers;
    unsigned started = 1;
    try {
        for (; started < threads; ++started)
            helpers.emplace_back(work, started);
    } catch (const std::system_error &) {
    }
    work(0u);
    for (unsigned t = started; t < threads; ++t)
        work(t);
    for (std::thread &helper : helpers)
        helper.join();
}

} // namespace DbfThreads
