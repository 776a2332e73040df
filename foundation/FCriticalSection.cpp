/*
 * Ties a platform lock to the life of an object: made in the constructor, deleted in the
 * destructor, so no thread may still use it then.
 */
#include "foundation/FCriticalSection.h"

FCriticalSection::FCriticalSection() : section(platform::LockCreate())
{
}

FCriticalSection::~FCriticalSection()
{
    platform::LockDelete(section);
}

void FCriticalSection::Enter()
{
    platform::LockEnter(section);
}

void FCriticalSection::Leave()
{
    platform::LockLeave(section);
}
