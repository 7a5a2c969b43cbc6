#pragma once
// The memory the xz and zstd decoders of the process hold together. A stream
// names the memory its decoder needs (an xz dictionary, a zstd window: up to
// gigabytes in a crafted file), so each decoder reserves it here first, and
// waits while the decoders of other files hold the rest. A stream that alone
// needs more than the whole budget is refused. gzip and bzip2 decoders take
// a small fixed amount and are not counted.
//
// A reader waiting for room may be what the holders wait for (a folder run
// lists files in order, and a later file's reader waits for the earlier ones
// to be listed): the reader of the file being listed goes ahead past the
// budget, so the run always moves on.

#include <cstdint>
#include <functional>

class DecoderMemory
{
public:
    static constexpr std::uint64_t kBudget = std::uint64_t(192) << 20;

    // What a reader does while there is no room: wait, go ahead past the
    // budget, or give up (the run was stopped).
    enum class Wait { Wait, GoPast, GiveUp };
    using WaitPolicy = std::function<Wait()>;

    enum class Outcome { Granted, TooMuch, GaveUp };

    // policy: asked now and then while waiting; by default the thread's (see
    // setThreadPolicy: a run's reading sets one that gives up on a stop).
    explicit DecoderMemory(WaitPolicy policy = threadPolicy());
    ~DecoderMemory(); // the share goes back
    DecoderMemory(const DecoderMemory&) = delete;
    DecoderMemory& operator=(const DecoderMemory&) = delete;

    // Grows this decoder's share to bytes (a share never shrinks: the
    // decoders keep their buffers), waiting for room.
    Outcome reserve(std::uint64_t bytes);
    std::uint64_t share() const { return m_share; }

    // The policy of decoders made on this thread from now on; nullptr for the default.
    static void setThreadPolicy(WaitPolicy policy);
    static WaitPolicy threadPolicy();
    // What the decoders hold now, all together.
    static std::uint64_t held();

private:
    WaitPolicy m_policy;
    std::uint64_t m_share = 0;
};
