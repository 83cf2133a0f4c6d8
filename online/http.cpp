// HTTP over libcurl: one easy handle per call, driven on the calling thread by
// its own multi handle that wakes at least every 50 ms, so size limits and the
// cancel flag are acted upon promptly. Nothing is shared between calls: no
// connection reuse, no cookies, no cache.
#include "online/http.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

namespace {

constexpr char kUserAgent[] = "User-Agent: tol-vek/0.4.0";
// Upper bound on each wait between transfer passes, and so on how late a size overrun or cancel
// request is noticed.
constexpr int kPollMs = 50;
constexpr long kDownloadConnectSeconds = 30;
constexpr long kDownloadStallSeconds = 30;
constexpr long kDownloadTotalSeconds = 3600;
// Downloads follow at most this many redirects; API calls follow none.
constexpr long kMaxRedirects = 5;

constexpr char kBadAddress[] = "Bad address";
constexpr char kBadHeader[] = "Bad header";
constexpr char kTooLong[] = "The answer was too long";
constexpr char kTooLarge[] = "The download is larger than it should be";
constexpr char kCancelled[] = "Cancelled";
constexpr char kNotKept[] = "Could not keep the download";

// Counts detached background jobs so httpSettle can wait until none is running.
struct JobCount {
  std::mutex mutex;
  std::condition_variable idle;
  int running = 0;
};

// Never freed: detached jobs may still end after main has returned.
JobCount& jobCount() {
  static JobCount* count = new JobCount;
  return *count;
}

void curlReady() {
  // A function-local static is initialised exactly once even with concurrent callers, so every
  // entry point can call this first.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)ready;
}

// Takes ownership of the heap-allocated job, runs it and deletes it, and only then drops the
// count, so httpSettle never sees a job as finished while it is still running.
void* runJob(void* arg) {
  auto* job = static_cast<std::function<void()>*>(arg);
  (*job)();
  delete job;
  JobCount& count = jobCount();
  std::lock_guard lock(count.mutex);
  if (--count.running == 0) count.idle.notify_all();
  return nullptr;
}

bool validUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int extra = 0;
    std::uint32_t cp = 0;
    // Lead bytes C0 and C1 could only start overlong two-byte forms, so they are rejected here
    // along with 80 to BF and F5 to FF.
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The continuation bytes must all fit; e.g. an E0 lead with only one byte after it gives
    // s.size() - i = 2 <= 2, which fails.
    if (s.size() - i <= static_cast<std::size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = cp << 6 | (d & 0x3F);
    }
    // Rejects three- and four-byte forms that encode a smaller code point, anything above U+10FFFF
    // (such as F4 90 ...), and UTF-16 surrogates.
    const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

// The URL as libcurl will use it, or null when it is not UTF-8, not a URL
// libcurl accepts, or names a scheme other than http and https.
CURLU* parseUrl(const std::string& text) {
  // A zero byte inside the text would cut the URL short once it is passed as c_str.
  if (text.find('\0') != std::string::npos || !validUtf8(text)) return nullptr;
  CURLU* url = curl_url();
  if (!url) return nullptr;
  char* scheme = nullptr;
  bool ok = curl_url_set(url, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK &&
            curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            (std::strcmp(scheme, "http") == 0 || std::strcmp(scheme, "https") == 0);
  curl_free(scheme);
  if (!ok) {
    curl_url_cleanup(url);
    return nullptr;
  }
  return url;
}

// libcurl sends a header line as given: a line break in a value would start
// a header of its own, and a zero byte would cut the value short.
bool fitsInHeader(std::string_view value) {
  // The explicit length 3 keeps the NUL in the set; built from the bare literal, the view would
  // stop at the NUL and hold only "\r\n".
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Owns one call's easy and multi handles, its parsed URL and its header list; the destructor
// detaches easy from multi before freeing either, and frees the URL after the easy handle that
// refers to it.
struct Handles {
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  CURLU* url = nullptr;
  curl_slist* headers = nullptr;
  // Registered with CURLOPT_ERRORBUFFER in open, so it lives exactly as long as the easy handle
  // that writes into it.
  char errorText[CURL_ERROR_SIZE] = {};

  Handles() = default;
  Handles(const Handles&) = delete;
  Handles& operator=(const Handles&) = delete;
  ~Handles() {
    if (multi && easy) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    if (url) curl_url_cleanup(url);
    curl_slist_free_all(headers);
  }

  void header(const char* line) { headers = curl_slist_append(headers, line); }

  // Settings both kinds of call share.
  bool open(CURLU* parsed) {
    // The parsed URL is owned from here on, even when a handle fails to initialise, so the
    // destructor frees it in every case.
    url = parsed;
    easy = curl_easy_init();
    multi = curl_multi_init();
    if (!easy || !multi) return false;
    curl_easy_setopt(easy, CURLOPT_CURLU, url);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for timeouts, as these transfers run on background threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 0L);
    // Certificate chain and host name are both verified for https.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    return true;
  }

  // Runs one pass of the transfer; false once it has ended.
  bool step() {
    int running = 0;
    // Ends the loop on a multi error as well as when no transfer is left running.
    if (curl_multi_perform(multi, &running) != CURLM_OK) return false;
    return running > 0;
  }

  // Returns early on socket activity, but never waits longer than kPollMs.
  void wait() { curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr); }

  // Stops a transfer that is still running; its result is then ignored.
  void cancel() {
    curl_multi_remove_handle(multi, easy);
    multi_ = false;
  }

  CURLcode result() {
    // A cancelled transfer reports aborted rather than any result left in the multi handle.
    if (!multi_) return CURLE_ABORTED_BY_CALLBACK;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) return msg->data.result;
    }
    // Used when no completion message for this handle was found.
    return CURLE_RECV_ERROR;
  }

  std::string errorDescription(CURLcode code) const {
    // libcurl's own detail line, when it wrote one, is preferred over the generic text for the
    // code.
    if (errorText[0]) return errorText;
    const char* text = curl_easy_strerror(code);
    return text && *text ? text : "Network error";
  }

  long status() const {
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
  }

 private:
  bool multi_ = true;  // still attached to the multi handle
};

// Keeps at most the cap, but counts everything, so an answer one byte too long
// is told apart from one that just fits.
struct AnswerSink {
  std::string body;
  std::int64_t received = 0;
};

// Always returns n, so libcurl never aborts the transfer here; httpFetch sees received pass the
// cap after the pass and cancels. A chunk that crosses the cap is dropped whole.
size_t keepAnswer(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<AnswerSink*>(user);
  const size_t n = size * count;
  sink->received += static_cast<std::int64_t>(n);
  if (sink->received <= kMaxAnswerBytes) sink->body.append(data, n);
  return n;
}

void setMethod(CURL* easy, const HttpRequest& request, Handles& h) {
  const bool hasBody = !request.body.empty();
  // A GET without a body uses the plain GET path; any other method or body goes through
  // POSTFIELDS, which points into request.body, so the request must outlive the transfer.
  if (request.method == "GET" && !hasBody) {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    return;
  }
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  if (request.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  // libcurl would add a form content type to a body-less POST and an Expect
  // header to a large one; the website gets exactly the headers we set.
  if (!hasBody) h.header("Content-Type:");
  h.header("Expect:");
}

}  // namespace

bool httpBackground(std::function<void()> job) {
  curlReady();
  JobCount& count = jobCount();
  {
    std::lock_guard lock(count.mutex);
    // Counted before the thread starts, so an httpSettle that runs in between still waits for this
    // job; the count is undone if the thread cannot be created.
    ++count.running;
  }
  auto* owned = new std::function<void()>(std::move(job));
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  const int failed = pthread_create(&thread, &attr, runJob, owned);
  pthread_attr_destroy(&attr);
  if (failed == 0) return true;
  delete owned;
  std::lock_guard lock(count.mutex);
  if (--count.running == 0) count.idle.notify_all();
  return false;
}

void httpSettle(int waitMs) {
  JobCount& count = jobCount();
  std::unique_lock lock(count.mutex);
  // Returns as soon as no job is running or waitMs has passed, whichever comes first; running jobs
  // are not stopped.
  count.idle.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return count.running == 0; });
}

HttpCall::HttpCall(HttpRequest request) : state(std::make_shared<State>()) {
  // The job captures its own copy of the shared state, so a response can still be stored after the
  // HttpCall is gone.
  const bool started = httpBackground([state = state, request = std::move(request)] {
    HttpResponse response = httpFetch(request);
    state->response.status = response.status;
    state->response.body = std::move(response.body);
    state->response.error = std::move(response.error);
    // The release store comes after the response fields are written, so a reader that
    // acquire-loads done as true sees the finished response.
    state->done.store(true, std::memory_order_release);
  });
  if (!started) {
    state->response.error = "Could not start a background job";
    state->done.store(true, std::memory_order_release);
  }
}

HttpResponse httpFetch(const HttpRequest& request) {
  HttpResponse response;
  curlReady();
  // The token is checked first because it goes into the Authorization header line.
  if (!fitsInHeader(request.token)) {
    response.error = kBadHeader;
    return response;
  }
  CURLU* url = parseUrl(request.url);
  if (!url) {
    response.error = kBadAddress;
    return response;
  }
  Handles h;
  if (!h.open(url)) {
    response.error = "Network error";
    return response;
  }
  CURL* easy = h.easy;
  h.header("Accept: application/json");
  // Asks for an uncompressed body, so the bytes counted against the cap are the bytes kept.
  h.header("Accept-Encoding: identity");
  h.header(kUserAgent);
  const std::string auth = "Authorization: Bearer " + request.token;
  if (!request.token.empty()) h.header(auth.c_str());
  if (!request.body.empty()) h.header("Content-Type: application/json");
  setMethod(easy, request, h);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, h.headers);
  // A 3xx is returned as its own status instead of being followed.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(request.timeoutSeconds));
  AnswerSink sink;
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, keepAnswer);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
  curl_multi_add_handle(h.multi, easy);

  // Each pass runs the transfer, checks the cap, and then waits.
  while (h.step()) {
    if (sink.received > kMaxAnswerBytes) {
      h.cancel();
      response.error = kTooLong;
      return response;
    }
    h.wait();
  }
  const CURLcode code = h.result();
  if (code != CURLE_OK) {
    response.error = h.errorDescription(code);
    return response;
  }
  response.status = static_cast<int>(h.status());
  // Checked again after the loop, because the final pass can deliver bytes past the cap without
  // another loop check.
  if (sink.received > kMaxAnswerBytes) {
    response.error = kTooLong;
  } else {
    response.body = std::move(sink.body);
  }
  return response;
}

namespace {

struct DownloadSink {
  int fd = -1;
  std::int64_t maxBytes = 0;
  std::int64_t received = 0;
  bool tooLarge = false;
  // Lets readHead look up the status and announced length of the response being read.
  CURL* easy = nullptr;
};

// Refuses an announced length above the limit once the head is complete, so
// not one byte of such a body is written.
size_t readHead(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<DownloadSink*>(user);
  const size_t n = size * count;
  // A header block ends with an empty line, "\r\n" or "\n"; every response on a redirect path has
  // one.
  const bool endOfHead = n <= 2 && (n == 0 || data[0] == '\r' || data[0] == '\n');
  if (!endOfHead) return n;
  long status = 0;
  curl_off_t announced = -1;
  curl_easy_getinfo(sink->easy, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(sink->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  const bool redirect = status >= 300 && status < 400;  // its body is never kept
  // An unknown length reads as -1 and passes; returning 0 aborts the transfer, and tooLarge makes
  // httpDownload report it as too large.
  if (!redirect && announced > sink->maxBytes) {
    sink->tooLarge = true;
    return 0;
  }
  return n;
}

size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<DownloadSink*>(user);
  const size_t n = size * count;
  sink->received += static_cast<std::int64_t>(n);
  // Counted before writing, so a chunk that would cross the limit is not written at all.
  if (sink->received > sink->maxBytes) {
    sink->tooLarge = true;
    return 0;
  }
  size_t done = 0;
  // Repeats partial writes and writes interrupted by a signal; any other error aborts the
  // transfer.
  while (done < n) {
    const ssize_t wrote = ::write(sink->fd, data + done, n - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    done += static_cast<size_t>(wrote);
  }
  return n;
}

// A file beside the destination, made fresh for this download only.
class PartFile {
 public:
  explicit PartFile(const std::string& path) : name_(path + ".download-XXXXXX") {
    fd_ = mkstemp(name_.data());  // O_EXCL, mode 0600
    // With an empty name, the destructor removes nothing.
    if (fd_ < 0) name_.clear();
  }
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;
  ~PartFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) std::remove(name_.c_str());
  }

  int fd() const { return fd_; }

  bool keepAs(const std::string& path) {
    // The data is flushed before the rename, so the final name appears only with its contents on
    // disk.
    const bool written = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    // Marked closed even on failure so the destructor does not close it a second time; name_ stays
    // set, so the part file is then removed.
    fd_ = -1;
    if (!written || !closed || std::rename(name_.c_str(), path.c_str()) != 0) return false;
    name_.clear();
    return true;
  }

 private:
  std::string name_;
  int fd_ = -1;
};

}  // namespace

// Returns an empty string on success, otherwise a message; the destination appears only after a
// complete 200 download.
std::string httpDownload(const HttpDownload& download) {
  curlReady();
  if (download.path.empty() || download.path.find('\0') != std::string::npos) return kBadAddress;
  CURLU* url = parseUrl(download.url);
  if (!url) return kBadAddress;
  Handles h;
  if (!h.open(url)) return "Network error";
  PartFile part(download.path);
  if (part.fd() < 0) return kNotKept;

  CURL* easy = h.easy;
  h.header(kUserAgent);
  h.header("Accept-Encoding: identity");
  // The empty value removes libcurl's default Accept header.
  h.header("Accept:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, h.headers);
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  // Redirect targets may only use https, even when the first URL is http.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kDownloadConnectSeconds);
  // A rate below 1 byte per second for kDownloadStallSeconds aborts the transfer.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kDownloadStallSeconds);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, kDownloadTotalSeconds);
  DownloadSink sink;
  sink.fd = part.fd();
  sink.maxBytes = download.maxBytes;
  sink.easy = easy;
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, readHead);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &sink);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
  curl_multi_add_handle(h.multi, easy);

  bool cancelled = false;
  while (h.step()) {
    if (download.progress) download.progress->store(sink.received, std::memory_order_relaxed);
    // A rejection in a callback or an overrun seen here both end the loop and are reported as too
    // large.
    if (sink.tooLarge || sink.received > download.maxBytes) {
      sink.tooLarge = true;
      cancelled = true;
    } else if (download.cancel && download.cancel->load(std::memory_order_relaxed)) {
      cancelled = true;
    }
    if (cancelled) {
      h.cancel();
      break;
    }
    h.wait();
  }
  if (download.progress) download.progress->store(sink.received, std::memory_order_relaxed);

  // Checked before cancelled, since a size overrun also sets cancelled.
  if (sink.tooLarge || sink.received > download.maxBytes) return kTooLarge;
  if (cancelled) return kCancelled;
  const CURLcode code = h.result();
  if (code != CURLE_OK) return h.errorDescription(code);
  const long status = h.status();
  // Only 200 counts as a finished download; any other status leaves the part file to be removed.
  if (status != 200) return "The website answered " + std::to_string(status);
  return part.keepAs(download.path) ? "" : kNotKept;
}
