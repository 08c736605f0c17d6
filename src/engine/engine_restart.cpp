// An engine that will not stop is started again: deaf to "?" and to "new" while it thinks, it
// would answer every later search late. The process is ended at once and launched anew; the
// handshake, its set-up lines and the options the GUI set follow, then the "go" that waited.
#include "engine/engine_link.h"
#include "platform/process.h"

namespace engine {

void EngineLink::Restart(const std::string& why) {
  if (phase_ != Phase::Running) return;
  config_.io.log.Line("restarting the engine: " + why, core::TagEngineNote);
  config_.io.gui.Send("info string Kolvex restarts the engine: " + why);
  ++restarts_;
  DisarmForEngineChange();
  platform::TerminateProcess(process_.Child());
  platform::WaitForProcessExit(process_.Child(), static_cast<int>(KilledExitWaitMs));
  if (inputOpen_) config_.io.engine.Detach();
  inputOpen_ = false;
  if (outputSource_ != 0) loop_.RemoveReader(outputSource_, true);
  outputSource_ = 0;
  SetStep(Step::None, -1);
  phase_ = Phase::None;
  capabilities_.done = xboard::DoneFeature::Unsaid;
  search_.EngineReplaced();
  Start([this](bool started) {
    if (!started) {
      // Gone for good: the "go" that waited is answered, and the adapter ends as it does when
      // its engine dies.
      lost_ = true;
      search_.state.engineRestarting = false;
      search_.AnswerForEngine("the engine could not be started again");
      return;
    }
    for (const std::string& command : config_.OptionCommands()) config_.SendToEngine(command);
    search_.ResumeAfterRestart();
  });
}

}  // namespace engine
