/*
 * Hands the command line to core::RunAdapter and exits with its result.
 */
#include "core/adapter_state.h"

int main(int argc, char** argv) {
  return core::RunAdapter(argc, argv);
}
