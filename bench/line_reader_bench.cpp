// A 50 MB line without an end in sight through a reader over a real pipe: the time it takes and
// how far the process's peak memory grows meanwhile. The reader keeps only platform::MaxLineBytes
// of it, so the growth should stay near that, not near the line's size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <string>
#include <thread>

#include "platform/event_loop.h"
#include "platform/line_splitter.h"
#include "platform/os_io.h"

namespace {

constexpr std::size_t LineBytes = 50u << 20;
constexpr std::size_t ChunkBytes = 1u << 20;

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_FiftyMegabyteLine(benchmark::State& state) {
  const std::string chunk(ChunkBytes, 'x');
  long growth = 0;
  std::size_t delivered = 0;
  for (auto _ : state) {
    platform::Handle readEnd = platform::NoHandle, writeEnd = platform::NoHandle;
    if (!platform::MakePipe(readEnd, writeEnd)) {
      state.SkipWithError("no pipe");
      return;
    }
    const long before = PeakKilobytes();
    platform::EventLoop loop;
    loop.AddReader(readEnd);
    delivered = 0;
    std::thread writer([&] {
      for (std::size_t sent = 0; sent < LineBytes; sent += ChunkBytes)
        platform::WriteAll(writeEnd, chunk.data(), chunk.size());
      platform::WriteAll(writeEnd, "\n", 1);
      platform::CloseHandle(writeEnd);
    });
    for (bool ended = false; !ended;) {
      loop.Wait(60000);
      platform::LoopEvent event;
      while (loop.Take(event)) {
        if (event.kind == platform::LoopEvent::Line) delivered += event.text.size();
        if (event.kind == platform::LoopEvent::End) ended = true;
      }
    }
    writer.join();
    platform::CloseHandle(readEnd);
    growth = std::max(growth, PeakKilobytes() - before);
  }
  if (delivered != platform::MaxLineBytes) state.SkipWithError("the line was not cut to the limit");
  state.counters["peak_growth_KB"] = static_cast<double>(growth);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * LineBytes));
}
BENCHMARK(BM_FiftyMegabyteLine)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
