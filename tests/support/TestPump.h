#pragma once
// Installs a test's own function as the message pump for the lifetime of the
// object, so a test can act "while the window handles events" in a run.

#include "core/RunFlags.h"

#include <functional>
#include <utility>

class TestPump
{
public:
    explicit TestPump(std::function<void()> onPump)
    {
        Current() = std::move(onPump);
        SetMessagePump(&Pump);
    }
    ~TestPump()
    {
        SetMessagePump(nullptr);
        Current() = nullptr;
    }
    TestPump(const TestPump&) = delete;
    TestPump& operator=(const TestPump&) = delete;

private:
    static std::function<void()>& Current()
    {
        static std::function<void()> current;
        return current;
    }
    static void Pump()
    {
        if (Current())
            Current()();
    }
};
