#pragma once

#include "foundation/FObject.h"
#include "platform/Threads.h"

// A recursive lock between threads: the holder may enter again and must leave as
// often as it entered.
class FCriticalSection : public FObject {
public:
    FCriticalSection();
    ~FCriticalSection() override;

    // Waits as long as another thread holds the lock.
    void Enter();
    // Releases one acquisition.
    void Leave();

private:
    platform::LockHandle section;
};
