// Feeds arbitrary arguments (the bytes split at NUL) to the client's command
// line: it either runs with values in their ranges or ends with a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  const CommandLine line = readCommandLine(args);
  const Options& o = line.options;
  switch (line.launch) {
    case Launch::Run:
      if (o.level < 1 || o.fast < 1 || o.frames < 0 || o.role < -1 || o.role > 2) std::abort();
      if (line.width < 640 || line.height < 360 || !line.out.empty() || !line.err.empty()) std::abort();
      break;
    case Launch::Exit:
      if (line.exitCode != 0 && line.exitCode != 2) std::abort();
      if (line.err.empty() == (line.exitCode == 2)) std::abort();
      break;
    case Launch::DumpAudio:
      if (!line.err.empty() || !line.out.empty()) std::abort();
      break;
  }
  return 0;
}
