#pragma once

#include "foundation/FObject.h"
#include "foundation/FString.h"

// A local date and time, and its last formatted text.
class FDateTime : public FObject {
public:
    // Fills the fields from the local clock. Always true.
    bool Now();
    // Formats year, month and day (default "%04d/%02d/%02d") or hour, minute
    // and second (default "%02d:%02d:%02d"). The text stays valid until the
    // next formatting on this object.
    const char* FormatDate(const char* format = nullptr);
    const char* FormatTime(const char* format = nullptr);

    int year = 0;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    FString text;
};
