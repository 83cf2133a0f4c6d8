// Unpacking a release's .tar.xz into a staging folder, judging the staged
// tree, and removing trees. Every file is made below a folder descriptor, one
// name at a time and never through a link, so nothing the archive names can
// land outside the staging folder.
#include <archive.h>
#include <archive_entry.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "online/install.h"

namespace update::detail {
namespace {

constexpr char kTop[] = "tol-vek";
constexpr std::size_t kLinkBytes = 4096;

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }

  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes, reporting whether the close succeeded (a late write error).
  bool close() {
    const bool closed = fd_ < 0 || ::close(fd_) == 0;
    fd_ = -1;
    return closed;
  }

 private:
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
};

Fd openFolderAt(int dir, const char* name) {
  return Fd(::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Splits a name into its parts, dropping empty and "." parts. False for
// absolute names, any "..", and names outside tol-vek/.
bool splitName(std::string_view name, std::vector<std::string>& parts) {
  parts.clear();
  if (name.empty() || name.front() == '/') return false;
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  return !parts.empty() && parts[0] == kTop;
}

// A link whose folder lies `depth` folders below the tree's top stays in the
// tree when its target climbs only at its start, and no higher than the top.
// After that it only descends, through folders or through links that obey the
// same rule, so wherever it leads is inside the tree.
bool targetInside(std::string_view target, std::size_t depth) {
  if (target.empty() || target.front() == '/') return false;
  bool descending = false;
  for (std::size_t start = 0; start <= target.size();) {
    std::size_t end = target.find('/', start);
    if (end == std::string_view::npos) end = target.size();
    const std::string_view part = target.substr(start, end - start);
    if (part == "..") {
      if (descending || depth == 0) return false;
      --depth;
    } else if (!part.empty() && part != ".") {
      descending = true;
    }
    start = end + 1;
  }
  return true;
}

bool writeAll(int fd, const char* bytes, std::size_t size, off_t at) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, bytes, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
    at += n;
  }
  return true;
}

class Unpacker {
 public:
  Unpacker(int root, archive* in, const UnpackCaps& caps) : root_(root), in_(in), caps_(caps) {}

  bool entry(archive_entry* e) {
    if (++entries_ > caps_.entries) return false;
    const char* name = archive_entry_pathname(e);
    if (!name) name = archive_entry_pathname_utf8(e);
    if (!name || std::string_view(name).size() > caps_.pathBytes) return false;
    if (archive_entry_hardlink(e) || !splitName(name, parts_)) return false;
    const mode_t type = archive_entry_filetype(e);
    if (parts_.size() == 1 && type != AE_IFDIR) return false;  // the top is a folder
    switch (type) {
      case AE_IFDIR: return folder(parts_.size()).ok();
      case AE_IFREG: return file(e);
      case AE_IFLNK: return link(e);
      default: return false;  // devices, FIFOs, sockets
    }
  }

 private:
  // The folder made of the first n parts, made where missing; not ok when
  // one of them is anything but a real folder.
  Fd folder(std::size_t n) {
    Fd dir(::fcntl(root_, F_DUPFD_CLOEXEC, 0));
    for (std::size_t i = 0; i < n && dir.ok(); ++i) {
      const char* part = parts_[i].c_str();
      const bool made = ::mkdirat(dir.get(), part, 0700) == 0;
      if (!made && errno != EEXIST) return Fd();
      Fd next = openFolderAt(dir.get(), part);
      if (made && next.ok() && ::fchmod(next.get(), 0755) != 0) return Fd();
      dir = std::move(next);
    }
    return dir;
  }

  bool file(archive_entry* e) {
    const std::int64_t size = archive_entry_size_is_set(e) ? archive_entry_size(e) : 0;
    if (size < 0 || size > caps_.bytes - bytes_) return false;
    bytes_ += size;
    Fd dir = folder(parts_.size() - 1);
    if (!dir.ok()) return false;
    Fd out(::openat(dir.get(), parts_.back().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.ok()) return false;
    const void* block = nullptr;
    std::size_t length = 0;
    la_int64_t at = 0;
    for (;;) {
      const int r = archive_read_data_block(in_, &block, &length, &at);
      if (r == ARCHIVE_EOF) break;
      if (r != ARCHIVE_OK || at < 0 || static_cast<std::int64_t>(length) > size - at) return false;
      if (!writeAll(out.get(), static_cast<const char*>(block), length, static_cast<off_t>(at))) return false;
    }
    // Owners are never restored, and of the mode only whether it runs.
    const mode_t mode = (archive_entry_perm(e) & 0111) ? 0755 : 0644;
    return ::ftruncate(out.get(), size) == 0 && ::fchmod(out.get(), mode) == 0 && out.close();
  }

  bool link(archive_entry* e) {
    const char* target = archive_entry_symlink(e);
    if (!target) target = archive_entry_symlink_utf8(e);
    if (!target || std::string_view(target).size() > caps_.pathBytes) return false;
    // libarchive's own checks leave a link's target alone: judge it here.
    if (!targetInside(target, parts_.size() - 2)) return false;
    Fd dir = folder(parts_.size() - 1);
    return dir.ok() && ::symlinkat(target, dir.get(), parts_.back().c_str()) == 0;
  }

  int root_;
  archive* in_;
  UnpackCaps caps_;
  int entries_ = 0;
  std::int64_t bytes_ = 0;
  std::vector<std::string> parts_;
};

struct Reader {
  archive* a = archive_read_new();
  Reader() = default;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader() { archive_read_free(a); }
};

std::vector<std::string> names(int dir) {
  std::vector<std::string> out;
  const int fd = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return out;
  DIR* stream = ::fdopendir(fd);
  if (!stream) {
    ::close(fd);
    return out;
  }
  while (const dirent* d = ::readdir(stream)) {
    const std::string_view name = d->d_name;
    if (name != "." && name != "..") out.emplace_back(name);
  }
  ::closedir(stream);
  return out;
}

bool emptyFolder(int dir) {
  bool ok = true;
  for (const std::string& name : names(dir)) {
    if (::unlinkat(dir, name.c_str(), 0) == 0) continue;
    if (errno != EISDIR) {
      ok = false;
      continue;
    }
    Fd sub = openFolderAt(dir, name.c_str());
    ok = sub.ok() && emptyFolder(sub.get()) && ok;
    sub.close();
    ok = ::unlinkat(dir, name.c_str(), AT_REMOVEDIR) == 0 && ok;
  }
  return ok;
}

// Walks a staged folder `depth` folders below the tree's top.
bool soundFolder(int dir, std::size_t depth) {
  for (const std::string& name : names(dir)) {
    struct stat st;
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (st.st_mode & (S_ISUID | S_ISGID)) return false;
    if (S_ISDIR(st.st_mode)) {
      Fd sub = openFolderAt(dir, name.c_str());
      if (!sub.ok() || !soundFolder(sub.get(), depth + 1)) return false;
    } else if (S_ISLNK(st.st_mode)) {
      char target[kLinkBytes];
      const ssize_t n = ::readlinkat(dir, name.c_str(), target, sizeof target);
      if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) return false;
      if (!targetInside(std::string_view(target, static_cast<std::size_t>(n)), depth)) return false;
    } else if (!S_ISREG(st.st_mode)) {
      return false;
    }
  }
  return true;
}

}  // namespace

Unpacked unpack(const std::string& archivePath, const std::string& staging, const UnpackCaps& caps) {
  Fd root(::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!root.ok()) return Unpacked::Refused;
  Reader reader;
  archive* in = reader.a;
  if (!in || archive_read_support_format_tar(in) != ARCHIVE_OK ||
      archive_read_support_filter_xz(in) != ARCHIVE_OK ||
      archive_read_open_filename(in, archivePath.c_str(), 65536) != ARCHIVE_OK ||
      archive_filter_code(in, 0) != ARCHIVE_FILTER_XZ) {
    return Unpacked::Unreadable;
  }
  Unpacker unpacker(root.get(), in, caps);
  for (;;) {
    archive_entry* e = nullptr;
    const int r = archive_read_next_header(in, &e);
    if (r == ARCHIVE_EOF) break;
    if ((r != ARCHIVE_OK && r != ARCHIVE_WARN) || !unpacker.entry(e)) return Unpacked::Refused;
  }
  struct stat st;
  const std::string program = std::string(kTop) + "/bin/tolvek";
  if (::fstatat(root.get(), program.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Unpacked::Refused;
  return Unpacked::Ok;
}

bool treeSound(const std::string& tree) {
  Fd top(::open(tree.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!top.ok()) return false;
  const Fd bin = openFolderAt(top.get(), "bin");
  struct stat st;
  if (!bin.ok() || ::fstatat(bin.get(), "tolvek", &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
      !(st.st_mode & S_IXUSR)) {
    return false;
  }
  return ::fstat(top.get(), &st) == 0 && !(st.st_mode & (S_ISUID | S_ISGID)) && soundFolder(top.get(), 0);
}

bool removeTree(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
  Fd dir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  const bool emptied = dir.ok() && emptyFolder(dir.get());
  dir.close();
  return ::rmdir(path.c_str()) == 0 && emptied;
}

}  // namespace update::detail
