#pragma once

#include "foundation/FCriticalSection.h"
#include "foundation/FObject.h"

// Holds a lock for the extent of a scope.
class FCtsLocker : public FObject {
public:
    explicit FCtsLocker(FCriticalSection* lock) : lock(lock) { lock->Enter(); }
    ~FCtsLocker() override { lock->Leave(); }

private:
    FCriticalSection* lock;  // not owned
};
