/*
 * Copies the local clock into plain fields, from which the two formatting methods build their
 * text. The formatters do not read the clock, so Now must run first for the current time, and date
 * and time then belong to the same moment.
 */
#include "foundation/FDateTime.h"

#include <ctime>
#include <mutex>

bool FDateTime::Now()
{
    // localtime's result is shared by the whole process.
    static std::mutex lock;
    std::time_t now = std::time(nullptr);
    std::lock_guard<std::mutex> hold(lock);
    const std::tm* local = std::localtime(&now);
    // Without a local time the fields keep their earlier values.
    if (local == nullptr)
        return true;
    // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    year = local->tm_year + 1900;
    month = local->tm_mon + 1;
    day = local->tm_mday;
    hour = local->tm_hour;
    minute = local->tm_min;
    second = local->tm_sec;
    return true;
}

const char* FDateTime::FormatDate(const char* format)
{
    // A caller's format must take three int values in this order.
    return text.Format(format != nullptr ? format : "%04d/%02d/%02d", year, month, day);
}

const char* FDateTime::FormatTime(const char* format)
{
    return text.Format(format != nullptr ? format : "%02d:%02d:%02d", hour, minute, second);
}
