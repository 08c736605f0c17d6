/*
 * Walks a decided list from front to back and acts on an entry by its target, so list order is
 * sending order.
 */
#include "search/search_output.h"

#include "config/settings.h"
#include "core/channels.h"

namespace search {

void SendOutputs(const Outputs& outputs) {
  for (const Output& o : outputs) {
    switch (o.target) {
      case Output::ToEngine:
        core::SendToEngine(o.text);
        break;
      case Output::ToGui:
        core::SendToGui(o.text);
        break;
      case Output::PonderMode:
        config::SendPonderMode();
        break;
    }
  }
}

}  // namespace search
