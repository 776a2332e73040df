/*
 * Checks that the lock lets its holding thread enter again and keeps other threads out, first
 * through paired Enter and Leave calls, then through the scoped locker.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "foundation/FCriticalSection.h"
#include "foundation/FCtsLocker.h"

namespace {

TEST(LockRecursion, TheHolderEntersTwiceAndMustLeaveTwice)
{
    FCriticalSection lock;
    lock.Enter();
    lock.Enter();
    std::atomic<bool> otherEntered{false};
    std::thread other([&] {
        lock.Enter();
        otherEntered = true;
        lock.Leave();
    });
    lock.Leave();
    // Gives the other thread time to start and reach Enter; a lock freed by the first Leave would
    // let it set the flag meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(otherEntered);  // still held once
    lock.Leave();
    other.join();
    EXPECT_TRUE(otherEntered);
}

TEST(LockExclusion, ALockerKeepsOtherThreadsOutForItsScope)
{
    FCriticalSection lock;
    int counter = 0;  // deliberately not atomic
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                FCtsLocker locker(&lock);
                // Splitting the read from the write makes two threads inside at once lose
                // increments, so the total would fall short.
                int seen = counter;
                if (i % 64 == 0)
                    std::this_thread::yield();  // invites another thread in, if it could enter
                counter = seen + 1;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 4 * 5000);
}

}  // namespace
