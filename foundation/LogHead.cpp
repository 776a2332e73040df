/*
 * Writes the opening and closing lines of a run's log into the caller's FLog. The head queries the
 * system while it writes, and a failed version or user query only puts a placeholder in its line,
 * so the lines after it still appear.
 */
#include "foundation/LogHead.h"

#include <string>

#include "foundation/TavrinVersion.h"
#include "platform/Machine.h"

void WriteLogHead(FLog& log, const char* commandLine, bool allUsers, const char* packageFolder)
{
    log.Format("Tavrin %s", TavrinVersion);
    // A null pointer given to %s is undefined, hence the empty text.
    log.Format("command line: %s", commandLine != nullptr ? commandLine : "");
    platform::SystemVersion version;
    if (platform::SystemVersionGet(version))
        log.Format("Windows: %u.%u.%u%s%s (%s)", version.major, version.minor, version.build,
                   version.servicePack.empty() ? "" : " ", version.servicePack.c_str(),
                   version.platformId == platform::PlatformId::Nt ? "NT" : "9x");
    else
        log.Line("Windows: unknown");
    std::string user;
    // The condition is evaluated before either branch, so user is filled before c_str() is taken.
    log.Format("user: %s", platform::UserNameGet(user) ? user.c_str() : "(unknown)");
    log.Format("administrator: %s", platform::IsAdministrator() ? "yes" : "no");
    log.Format("scope: %s", allUsers ? "all users" : "current user");
    log.Format("package folder: %s", packageFolder != nullptr ? packageFolder : "");
}

void WriteLogEnd(FLog& log, const char* result, int exitCode, bool restartNeeded)
{
    log.Format("end: %s, exit code %d, restart needed: %s", result != nullptr ? result : "", exitCode,
               restartNeeded ? "yes" : "no");
}
