#include "core/RunFlags.h"

std::atomic<bool> AppClosing{false};
std::atomic<bool> StopScan{false};

namespace {
std::atomic<MessagePump> g_pump{nullptr};
}

void SetMessagePump(MessagePump pump)
{
    g_pump.store(pump, std::memory_order_release);
}

void ProcessMessages()
{
    if (MessagePump pump = g_pump.load(std::memory_order_acquire))
        pump();
}

bool MessagePumpInstalled()
{
    return g_pump.load(std::memory_order_acquire) != nullptr;
}
