#include "probe/probe.h"

int main(int argc, char** argv) {
  return probe::RunProbe(argc, argv);
}
