/*
 * Runs one session and returns its result as the exit code.
 */
#include "app/session.h"
#include "platform/arguments.h"
#include "platform/os_io.h"

int main(int argc, char** argv) {
  platform::IgnoreBrokenPipes();
  app::Session session;
  return session.Run(platform::ProgramArguments(argc, argv));
}
