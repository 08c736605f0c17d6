// A program of its own linked against the core library, as small as kolvex's main: whatever the
// adapter needs must come with the session it builds, not with the object files a linker happens
// to pull in.
#include "app/session.h"
#include "platform/arguments.h"
#include "platform/os_io.h"

int main(int argc, char** argv) {
  platform::IgnoreBrokenPipes();
  app::Session session;
  return session.Run(platform::ProgramArguments(argc, argv));
}
