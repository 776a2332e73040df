#include "foundation/FJob.h"

bool FJob::GetStatus(FString& text)
{
    FJobStatus::GetStatus(text);
    return true;
}
