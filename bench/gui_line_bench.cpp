// The cost of a long GUI line with logging off: a "register" line of 200 KB is redacted for the
// log before anything else looks at it, so it must cost one pass, not one pass per word.
#include <benchmark/benchmark.h>

#include <string>

#include "app/session.h"

namespace {

std::string RegisterLine(std::size_t bytes) {
  std::string line = "register name Jane Doe code";
  while (line.size() < bytes) line += " 1234";
  return line;
}

void BM_LongRegisterLine(benchmark::State& state) {
  const std::string line = RegisterLine(static_cast<std::size_t>(state.range(0)));
  app::Session session;
  for (auto _ : state) benchmark::DoNotOptimize(session.commands.HandleGuiLine(line));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_LongRegisterLine)->Arg(20 << 10)->Arg(200 << 10)->Unit(benchmark::kMillisecond);

}  // namespace
