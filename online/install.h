// The self-update: one download and installation of a release on a background
// thread, and starting the installed version again. The game lives in an app
// folder named tol-vek whose bin/tolvek is the running program; a release is a
// .tar.xz of a new tol-vek tree, swapped with the running one in one rename.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "online/release.h"

namespace update {

// One running install, owned by the App; its worker holds the other share of
// the state, so either may let go first.
class Install {
 public:
  enum Phase : int {
    Downloading = 0,  // making the work folder, downloading and checking the file
    Installing = 1,   // the file passed its checks; cannot be cancelled
    Done = 2,         // the new version is in place
    Failed = 3,       // error says why
  };

  struct State {
    std::atomic<int> phase{Downloading};
    std::atomic<std::int64_t> received{0};  // download progress
    std::atomic<bool> cancel{false};
    std::string error;  // written under mutex before the final phase is stored
    std::mutex mutex;   // guards error, the switch to Installing and the final phase
    std::condition_variable settled;  // the final phase was set
  };

  explicit Install(const Release& release);
  // Cancels a download; waits while the tree is being replaced.
  ~Install();
  Install(const Install&) = delete;
  Install& operator=(const Install&) = delete;

  // Asks the worker to stop; true while Downloading or Failed, false once the
  // replacement has begun.
  bool cancel();

  std::shared_ptr<State> state;
};

// Whether the running game may replace its app folder; else reason holds the
// sentence to show.
bool canReplace(std::string& reason);

// Replaces this process with the app folder's bin/tolvek, started with these
// arguments (not counting the program name). Returns only on failure.
bool relaunch(const std::vector<std::string>& arguments);

// Called first of all by main; there is nothing to tidy.
void tidy();

namespace detail {

// Replaces the running app folder with the tol-vek tree in the archive.
bool replace(const std::string& archive, std::string& error);

// The download's file name in the work folder, made from the URL's last part.
std::string imageName(std::string_view url);

// For tests only, never reachable from the command line or the environment:
// act as if the running program were folder/bin/tolvek. Empty goes back to
// the real one.
void useAppFolder(const std::string& folder);

struct UnpackCaps {
  int entries = 10000;
  std::size_t pathBytes = 1024;                // names and link targets
  std::int64_t bytes = std::int64_t{2} << 30;  // regular files' contents
};

enum class Unpacked { Ok, Unreadable, Refused };

// Unpacks the tol-vek tree of a .tar.xz into the folder staging, which must
// exist. Refuses anything but folders, regular files and links that stay in
// the tree; writes nothing outside staging.
Unpacked unpack(const std::string& archive, const std::string& staging, const UnpackCaps& caps = {});

// The staged tree may run: bin/tolvek is a regular executable file, nothing
// is setuid or setgid, and no link leaves the tree.
bool treeSound(const std::string& tree);

// Removes path and everything under it without following links.
bool removeTree(const std::string& path);

}  // namespace detail
}  // namespace update
