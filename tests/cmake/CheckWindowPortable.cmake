# The window's code (src/app, src/ui, src/dialogs) builds on Windows as it is:
# no POSIX header and no POSIX call in it. What needs the system goes through
# src/platform, which has a source for each system.
#   cmake -DSOURCE=<tree> -P CheckWindowPortable.cmake
set(folders src/app src/ui src/dialogs)
# Headers that only POSIX systems have.
set(header_pattern
  "#[ \t]*include[ \t]*<(unistd|termios|fcntl|poll|pwd|grp|dirent|dlfcn|pty|spawn|syslog|libgen|glob|fnmatch|utmp|wordexp)\\.h>"
  "#[ \t]*include[ \t]*<(sys|linux|netinet|arpa|asm)/")
# Calls of the POSIX interface. Names that Qt classes use for methods of
# their own (a widget's close(), a device's open()) count only when called
# as the global function (::open); the others count however they are called,
# except as a method (obj.name(), ptr->name(), Class::name()).
set(global_words open close read write select poll stat access kill unlink rmdir pipe dup
  dup2 chmod fstat lstat sleep)
set(call_words
  ioctl fcntl ppoll fork vfork execl execlp execle execv execvp execvpe waitpid getpid
  getppid getuid geteuid getgid getegid getpwuid getpwnam getgrgid getgrnam isatty ttyname
  tcgetattr tcsetattr tcflush tcdrain cfsetispeed cfsetospeed cfmakeraw flock lockf mkfifo
  mknod symlink readlink realpath fchmod chown usleep nanosleep sigaction sigemptyset setenv
  unsetenv mkstemp mkdtemp fsync pread pwrite openpty posix_openpt grantpt unlockpt ptsname
  inotify_init inotify_init1 inotify_add_watch inotify_rm_watch)
list(JOIN global_words "|" globals)
list(JOIN call_words "|" words)
set(global_pattern "(^|[^A-Za-z0-9_])::(${globals})[ \t]*\\(")
set(call_pattern "(^|[^A-Za-z0-9_.>:]|[^A-Za-z0-9_]::)(${words})[ \t]*\\(")

set(found "")
foreach(folder ${folders})
  file(GLOB_RECURSE sources ${SOURCE}/${folder}/*.cpp ${SOURCE}/${folder}/*.h)
  foreach(source ${sources})
    file(STRINGS ${source} lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      # Comments and text in quotes are not calls.
      string(REGEX REPLACE "//.*" "" code "${line}")
      string(REGEX REPLACE "\"([^\"\\\\]|\\\\.)*\"" "\"\"" code "${code}")
      set(hit FALSE)
      foreach(pattern ${header_pattern})
        if(line MATCHES "${pattern}")
          set(hit TRUE)
        endif()
      endforeach()
      if(code MATCHES "${call_pattern}" OR code MATCHES "${global_pattern}")
        set(hit TRUE)
      endif()
      if(hit)
        file(RELATIVE_PATH shown ${SOURCE} ${source})
        string(STRIP "${line}" line)
        string(APPEND found "  ${shown}:${number}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "the window's code uses POSIX headers or calls; move them behind "
                      "src/platform:\n${found}")
endif()
