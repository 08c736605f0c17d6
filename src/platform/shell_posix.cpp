#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/shell.h"

namespace platform {

void OpenDocument(const std::string& name) {
  // A leading '-' would be read as an option of the opener.
  std::string document = (!name.empty() && name[0] == '-') ? "./" + name : name;
  char program[] = "xdg-open";
  char* argv[] = {program, document.data(), nullptr};

  // Prepared before fork: only async-signal-safe calls may run in the child of a threaded process.
  int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (devNull < 0) return;

  // Double fork: the grandchild runs the opener in its own session and is adopted by init,
  // so it is never waited for and never left a zombie.
  pid_t child = fork();
  if (child == 0) {
    setsid();
    if (fork() == 0) {
      dup2(devNull, STDIN_FILENO);
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
      execvp(program, argv);
      _exit(127);
    }
    _exit(0);
  }
  close(devNull);
  if (child < 0) return;
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace platform
