#pragma once
// Where a file the program writes may go. Files are replaced whole (written
// beside the old one, then renamed over it), which is right for regular
// files only: a path that names a device, a pipe, a socket or a folder is
// refused and left as it is. A link is followed and the file it names is
// replaced, so the link stays a link.
#include <sys/types.h>

#include <optional>
#include <string>

namespace vantrel {

struct FileTarget {
    std::string path;            // the file to replace: the path given, or where its links lead
    std::optional<mode_t> mode;  // the permissions of the file there now; none for a new file
};

// The file a write of `path` replaces; none, with the reason in `error`, when
// the path names something other than a regular file (errno 0) or cannot be
// looked at (errno the system's reason).
std::optional<FileTarget> ResolveFileTarget(const std::string& path, std::string& error);

// A name beside `target` that no other process and no other call of this
// process uses: "TARGET.tmp.PID.N".
std::string TempNameBeside(const std::string& target);
// Creates a new file beside `target` (same folder, a name of its own) for
// the replacement; its descriptor, or -1 with errno set. Never opens
// anything that is there already, so a link or device planted under the
// name is not written through.
int CreateFileBeside(const std::string& target, mode_t mode, std::string& tempPath);

// Whether a write of `path` would be taken now: the path resolves and its
// folder takes a new file. Lets a command refuse before it does any work;
// nothing is left behind.
bool CheckFileTarget(const std::string& path, std::string& error);

}  // namespace vantrel
