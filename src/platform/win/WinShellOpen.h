#pragma once
// Opening a link, a mail address or a document with the program Windows has
// for it (the browser, the mail program, the PDF reader). The shell's "open"
// verb gets the target alone, with no parameters and no working folder of
// ours, so what is opened is never a command line.
#include <string>

namespace vantrel::win {

// An http, https or mailto address; anything else (a program's name, a
// file: URL, another scheme) is refused without asking the shell.
bool ShellOpenLink(const std::string& url);

// A document: an existing regular file, by its full path.
bool ShellOpenFile(const std::string& path);

}  // namespace vantrel::win
