// The update install's worker, the app folder rules and the relaunch. The
// download's trust comes from the signed size and SHA-256, both checked before
// a byte of it is unpacked; the new tree replaces the old one in a single
// exchanging rename, so the game is never half replaced.
#include "online/install.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "net/messages.h"

namespace update {
namespace {

constexpr char kNotFromApp[] = "The game isn't running from its app, so it can't update itself.";
constexpr char kNotSigned[] = "The download isn't signed as a release of the game";
constexpr char kNotNewer[] = "It isn't newer than the version running";
constexpr char kNowhere[] = "There is nowhere to put the download";
constexpr char kCutShort[] = "The download was cut short";
constexpr char kDamaged[] = "The download is damaged: it isn't what the website said it would be";
constexpr char kCancelled[] = "Cancelled";
constexpr char kNoThread[] = "Could not start a background job";
constexpr char kCannotFind[] = "The game can't find itself to update";
constexpr char kCannotOpen[] = "Could not open the downloaded disk image";
constexpr char kCannotCopy[] = "Could not copy the new version out of the disk image";
constexpr char kBadSignature[] = "The new version's signature doesn't check out";
constexpr char kCannotPlace[] = "Could not put the new version in place";

constexpr char kAppName[] = "tol-vek";
constexpr char kProgramTail[] = "/tol-vek/bin/tolvek";
constexpr char kFallbackName[] = "tol-vek-update";
constexpr int kWorkFolderTries = 8;

struct Seam {
  std::mutex mutex;
  std::string folder;
};

Seam& seam() {
  static Seam s;
  return s;
}

std::string canonical(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return {};
  std::string out = resolved;
  std::free(resolved);
  return out;
}

// Read once: after the swap the running program's own path leads into the
// old tree, and the relaunch still needs the app folder.
const std::string& runningProgram() {
  static const std::string path = canonical("/proc/self/exe");
  return path;
}

// The app folder: the running program is <A>/bin/tolvek with A named tol-vek,
// so a tolvek in some shared bin folder never counts as an app.
std::string bundle() {
  std::string folder;
  {
    std::lock_guard lock(seam().mutex);
    folder = seam().folder;
  }
  const std::string program = folder.empty() ? runningProgram() : canonical(folder + "/bin/tolvek");
  const std::string_view tail = kProgramTail;
  if (!program.ends_with(tail)) return {};
  return program.substr(0, program.size() - tail.size() + 1 + std::string_view(kAppName).size());
}

std::string parentOf(const std::string& folder) {
  const std::size_t slash = folder.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

std::string cannotChange(const std::string& folder) {
  return "The game can't change " + folder + ", so it can't update itself there.";
}

// A fresh private folder in the temporary folder, or empty.
std::string makeWorkFolder() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = tmp && *tmp ? tmp : "/tmp";
  for (int i = 0; i < kWorkFolderTries; ++i) {
    std::uint32_t n[2];
    if (::getrandom(n, sizeof n, 0) != static_cast<ssize_t>(sizeof n)) continue;
    char name[40];
    std::snprintf(name, sizeof name, "tol-vek-update-%08x%08x", n[0], n[1]);
    const std::string path = base + "/" + name;
    if (::mkdir(path.c_str(), 0700) != 0) continue;
    ::chmod(path.c_str(), 0700);
    return path;
  }
  return {};
}

std::string download(Install::State& state, const Release& release, const std::string& image) {
  HttpDownload job;
  job.url = release.url;
  job.path = image;
  job.maxBytes = release.size;
  job.progress = &state.received;
  job.cancel = &state.cancel;
  return httpDownload(job);
}

// Every check of the download, in order; the first failure stands.
std::string fetchAndCheck(Install::State& state, const Release& release, const std::string& folder,
                          const std::string& image) {
  if (!release.signatureGood || !downloadAllowed(release.url)) return kNotSigned;
  if (compare(release.version, zor::kGameVersion) <= 0) return kNotNewer;
  if (folder.empty()) return kNowhere;
  std::string error = download(state, release, image);
  if (!error.empty()) return error;
  struct stat st;
  if (::stat(image.c_str(), &st) != 0 || st.st_size != release.size) return kCutShort;
  if (sha256(image) != release.sha256) return kDamaged;
  return {};
}

void work(Install::State& state, const Release& release) {
  const std::string folder = makeWorkFolder();
  const std::string image = folder + "/" + detail::imageName(release.url);
  std::string error = fetchAndCheck(state, release, folder, image);
  {
    std::lock_guard lock(state.mutex);
    if (error.empty()) {
      if (state.cancel) {
        error = kCancelled;
      } else {
        state.phase = Install::Installing;
      }
    }
  }
  if (error.empty()) detail::replace(image, error);
  if (!folder.empty()) detail::removeTree(folder);
  std::lock_guard lock(state.mutex);
  state.error = error;
  state.phase = error.empty() ? Install::Done : Install::Failed;
  state.settled.notify_all();
}

bool asciiNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_';
}

}  // namespace

Install::Install(const Release& release) : state(std::make_shared<State>()) {
  if (httpBackground([state = state, release] { work(*state, release); })) return;
  std::lock_guard lock(state->mutex);
  state->error = kNoThread;
  state->phase = Failed;
}

Install::~Install() {
  std::unique_lock lock(state->mutex);
  state->cancel = true;
  state->settled.wait(lock, [this] { return state->phase != Installing; });
}

bool Install::cancel() {
  std::lock_guard lock(state->mutex);
  const int phase = state->phase;
  if (phase != Downloading && phase != Failed) return false;
  state->cancel = true;
  return true;
}

bool canReplace(std::string& reason) {
  const std::string app = bundle();
  if (app.empty()) {
    reason = kNotFromApp;
    return false;
  }
  const std::string parent = parentOf(app);
  if (::access(parent.c_str(), W_OK) == 0 && ::access(app.c_str(), W_OK) == 0) return true;
  reason = cannotChange(parent);
  return false;
}

bool relaunch(const std::vector<std::string>& arguments) {
  const std::string app = bundle();
  if (app.empty()) return false;
  std::string program = app + "/bin/tolvek";
  std::vector<std::string> texts = arguments;
  std::vector<char*> argv;
  argv.push_back(program.data());
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  ::execv(program.c_str(), argv.data());
  return false;
}

void tidy() {}

namespace detail {

bool replace(const std::string& archive, std::string& error) {
  const std::string app = bundle();
  if (app.empty()) {
    error = kCannotFind;
    return false;
  }
  // Beside the app folder, so the swap stays on one file system; a fresh
  // private name, so nobody else's folder is ever touched.
  const std::string parent = parentOf(app);
  std::string staging = (parent == "/" ? "" : parent) + "/.tol-vek-update-XXXXXX";
  if (!::mkdtemp(staging.data())) {
    error = cannotChange(parent);
    return false;
  }
  const auto fail = [&](const char* text) {
    removeTree(staging);
    error = text;
    return false;
  };
  switch (unpack(archive, staging)) {
    case Unpacked::Unreadable: return fail(kCannotOpen);
    case Unpacked::Refused: return fail(kCannotCopy);
    case Unpacked::Ok: break;
  }
  const std::string fresh = staging + "/" + kAppName;
  if (!treeSound(fresh)) return fail(kBadSignature);
  // Atomic or not at all: without an exchanging rename there is no fallback.
  if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, app.c_str(), RENAME_EXCHANGE) != 0) return fail(kCannotPlace);
  removeTree(staging);  // now holding the old tree
  return true;
}

std::string imageName(std::string_view url) {
  const std::size_t slash = url.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? url : url.substr(slash + 1);
  std::string name;
  for (char c : last) {
    if (asciiNameChar(c)) name.push_back(c);
  }
  if (name.empty() || name.front() == '.') return kFallbackName;
  return name;
}

void useAppFolder(const std::string& folder) {
  std::lock_guard lock(seam().mutex);
  seam().folder = folder;
}

}  // namespace detail
}  // namespace update
