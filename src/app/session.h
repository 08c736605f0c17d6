// The one owner of the adapter's state: the settings, the engine definition, what the engine can
// do, the search state, the engine and its process, the two channels and the traffic log. One
// thread runs it: its loop waits for the GUI's input, the engine's output and the earliest
// deadline, and hands each to its handler.
#pragma once

#include <string>
#include <vector>

#include "config/settings.h"
#include "core/runtime.h"
#include "engine/engine_link.h"
#include "gui/gui_commands.h"
#include "platform/event_loop.h"
#include "search/search_control.h"
#include "xboard/features.h"

namespace app {

class Session {
 public:
  Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Start-up with the definition file named by the arguments (or the one found without), the
  // loop until the adapter ends, and the end. Returns the exit code.
  int Run(const std::vector<std::string>& arguments);

  // Start-up alone: the log, the priorities and the definition file.
  void StartUp(const std::vector<std::string>& arguments);
  // One turn of the loop: what is due by now, then every event that is ready. False once the
  // adapter has ended.
  bool Turn();
  // Waits for the next event or deadline.
  void Wait();

  platform::EventLoop loop;
  core::Runtime io;
  config::Configuration config;
  xboard::Capabilities capabilities;
  search::SearchControl search;
  engine::EngineLink engine;
  gui::GuiCommands commands;

 private:
  void ReadDefinition(const std::string& name);
  void HandleEvent(const platform::LoopEvent& event);
  void StopGuiInput();

  // The event being handled; its text's room is kept from one line to the next.
  platform::LoopEvent event_;
  int guiSource_ = 0;  // 0: the GUI's input is no longer read
  bool guiPaused_ = false;
};

}  // namespace app
