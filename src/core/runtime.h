// The shared runtime every floor above writes to: the traffic log and the two output channels.
#pragma once

#include "core/channels.h"
#include "core/traffic_log.h"

namespace core {

struct Runtime {
  TrafficLog log;
  GuiChannel gui{log};
  EngineChannel engine{log};
};

}  // namespace core
