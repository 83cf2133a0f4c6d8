// tolvek: reads the settings and the command line, then either writes the
// synthesised audio and ends, or opens the window and runs the App until a
// quit, and starts the new version after an installed update.
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/options.h"
#include "app/settings.h"
#include "audio/audio.h"
#include "online/http.h"
#include "online/install.h"
#include "platform/gfx.h"
#include "platform/sys.h"

namespace {

// Runs the App until the platform or the App asks to quit; true when an
// update was installed, with `required` telling whether a server asked for it.
bool run(const Options& options, Settings& settings, bool& required) {
  App app(options, settings);
  // The quit flag is read after the platform's frame, so one more frame is
  // paced and polled after the App asked to quit.
  while (sys::nextFrame() && !app.quit) app.frame();
  required = app.updateRequired;
  return app.relaunch;
}

}  // namespace

int main(int argc, char** argv) {
  update::tidy();
  const std::vector<std::string> args = programArguments(argc, argv);
  Settings settings;
  CommandLine line;
  const int code = startUp(args, settings, line);
  if (code >= 0) return code;

  if (line.launch == Launch::DumpAudio) {
    const bool written = Audio::dump(line.dumpDir);
    std::printf("%s\n", dumpAudioText(written));
    return dumpAudioExitCode(written);
  }

  if (!sys::init(line.width, line.height, "tol-vek")) {
    std::fputs("Could not create a window (is a display available?)\n", stderr);
    return 1;
  }
  if (!gfx::init(sys::window())) {
    std::fputs("Could not start the graphics (the game needs Metal on macOS, Vulkan elsewhere)\n", stderr);
    sys::shutdown();
    return 1;
  }
  const int rate = sys::refreshRate();
  sys::setTargetFps(rate >= 1 && line.options.frames == 0 ? rate : 60);

  bool required = false;
  const bool relaunch = run(line.options, settings, required);

  httpSettle(1000);
  gfx::shutdown();
  sys::shutdown();
  if (relaunch && !update::relaunch(relaunchArguments(args, required))) {
    std::fputs("The game is updated, but could not start again: start it yourself.\n", stderr);
  }
  return 0;
}
