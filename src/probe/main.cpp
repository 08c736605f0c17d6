/*
 * Passes the command-line words to the probe and returns its exit status.
 */
#include "platform/arguments.h"
#include "probe/probe.h"

int main(int argc, char** argv) {
  return probe::RunProbe(platform::ProgramArguments(argc, argv));
}
