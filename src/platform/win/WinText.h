#pragma once
// The Windows sources' shared helpers: text between the program's UTF-8 and
// the system's UTF-16, and the system's error codes in the program's errno
// vocabulary.
#include <string>

namespace vantrel::win {

std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);

// The errno the POSIX side gives for the same failure: a port that is not
// there is ENOENT, one held by another program EBUSY, a device that went
// away EIO, anything else EIO too.
int ErrnoFromWin32(unsigned long error);

// The system's own message for a Win32 error code, without the trailing
// line break; "error N" when the system has none.
std::string Win32ErrorText(unsigned long error);

}  // namespace vantrel::win
