/*
 * Defines an entry function that ignores its arguments and returns 0.
 */
#include "core/adapter_state.h"

namespace core {

int RunAdapter(int, char**) { return 0; }

}  // namespace core
