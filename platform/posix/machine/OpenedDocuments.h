#pragma once

#include <string>

// The shell's "open" action on the stand-in machine. A program (a file the
// machine can run) is started without waiting; a document or an address is
// not shown to anyone but recorded, one UTF-8 line each, in a file in the
// prefix for the companion command and tests.
namespace platform::posix {

std::string OpenedDocumentsPath();
// Adds a CP932 document or address to the file; false when it cannot be written.
bool OpenedDocumentRecord(const std::string& text);

// True for "scheme:..." with a scheme of two or more characters (http:, mailto:),
// which a drive letter cannot be.
bool IsAddress(const std::string& text);

}  // namespace platform::posix
