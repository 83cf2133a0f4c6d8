// Builds release archives (.tar.xz, or plain .tar) in memory with libarchive,
// including entries no honest release holds, for the update install's tests.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace zor::test {

// Entries are kept in the order added and written out again on each call to tarXz or tar, so one
// builder can produce both forms. Each adder returns *this so calls chain.
class ReleaseArchive {
 public:
  ReleaseArchive& folder(std::string name) { return add(make(std::move(name), AE_IFDIR, 0755)); }

  ReleaseArchive& file(std::string name, std::string data, int mode = 0644) {
    Entry e = make(std::move(name), AE_IFREG, mode);
    e.data = std::move(data);
    return add(std::move(e));
  }

  // A file of `size` zero bytes, written in blocks.
  ReleaseArchive& zeros(std::string name, std::int64_t size) {
    Entry e = make(std::move(name), AE_IFREG, 0644);
    // The zeros follow any `data` and are streamed in 64 KiB blocks by write, so a large size
    // needs no buffer of that size.
    e.zeros = size;
    return add(std::move(e));
  }

  ReleaseArchive& link(std::string name, std::string target) {
    Entry e = make(std::move(name), AE_IFLNK, 0777);
    e.target = std::move(target);
    return add(std::move(e));
  }

  ReleaseArchive& hardLink(std::string name, std::string target) {
    // Stored as a regular entry that names a hard-link target; write gives it size 0 and no data.
    Entry e = make(std::move(name), AE_IFREG, 0644);
    e.hardTarget = std::move(target);
    return add(std::move(e));
  }

  // A device node, FIFO or socket (AE_IFCHR, AE_IFBLK, AE_IFIFO, AE_IFSOCK).
  ReleaseArchive& node(std::string name, unsigned type) { return add(make(std::move(name), type, 0644)); }

  // The smallest tree an install accepts, with `program` as bin/tolvek.
  ReleaseArchive& game(std::string program, int mode = 0755) {
    // Folder names end in '/' and are added before the file inside them.
    return folder("tol-vek/").folder("tol-vek/bin/").file("tol-vek/bin/tolvek", std::move(program), mode);
  }

  std::string tarXz() const { return write(true); }
  std::string tar() const { return write(false); }

 private:
  struct Entry {
    std::string name;
    unsigned type = AE_IFREG;
    int mode = 0644;
    std::string data;
    std::int64_t zeros = 0;
    std::string target;
    std::string hardTarget;
  };

  // Sets the fields shared by every entry kind; the kind-specific fields keep their empty
  // defaults.
  static Entry make(std::string name, unsigned type, int mode) {
    Entry e;
    e.name = std::move(name);
    e.type = type;
    e.mode = mode;
    return e;
  }

  ReleaseArchive& add(Entry e) {
    entries_.push_back(std::move(e));
    return *this;
  }

  // libarchive's write callback: it appends each chunk to the std::string passed as client data
  // and reports every byte as written.
  static la_ssize_t append(archive*, void* out, const void* bytes, size_t size) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
    return static_cast<la_ssize_t>(size);
  }

  std::string write(bool xz) const {
    std::string out;
    archive* a = archive_write_new();
    archive_write_set_format_pax_restricted(a);
    if (xz) {
      archive_write_add_filter_xz(a);
      archive_write_set_filter_option(a, "xz", "compression-level", "1");
    }
    // Setting this to 1 leaves the last block unpadded, so the string ends where the archive data
    // ends.
    archive_write_set_bytes_in_last_block(a, 1);
    // `out` is the client data handed to append; no open or close callbacks are needed.
    archive_write_open(a, &out, nullptr, append, nullptr);
    const std::string block(65536, '\0');
    for (const Entry& e : entries_) {
      archive_entry* entry = archive_entry_new();
      archive_entry_set_pathname(entry, e.name.c_str());
      archive_entry_set_filetype(entry, e.type);
      archive_entry_set_perm(entry, static_cast<mode_t>(e.mode));
      archive_entry_set_uid(entry, 4242);
      archive_entry_set_gid(entry, 4242);
      // Only character and block devices get a device number; FIFOs and sockets have none.
      if (e.type == AE_IFCHR || e.type == AE_IFBLK) archive_entry_set_rdev(entry, makedev(1, 3));
      if (e.type == AE_IFLNK) archive_entry_set_symlink(entry, e.target.c_str());
      if (!e.hardTarget.empty()) archive_entry_set_hardlink(entry, e.hardTarget.c_str());
      // Only regular entries without a hard-link target carry data. Folders, symlinks, nodes and
      // hard links are written with size 0.
      const bool data = e.type == AE_IFREG && e.hardTarget.empty();
      archive_entry_set_size(entry, data ? static_cast<la_int64_t>(e.data.size()) + e.zeros : 0);
      archive_write_header(a, entry);
      if (data) {
        archive_write_data(a, e.data.data(), e.data.size());
        // Each pass writes a full block or what is left: 150000 zeros go out as 65536, 65536 and
        // 18928.
        for (std::int64_t left = e.zeros; left > 0; left -= static_cast<std::int64_t>(block.size())) {
          archive_write_data(a, block.data(), static_cast<size_t>(std::min<std::int64_t>(left, block.size())));
        }
      }
      archive_entry_free(entry);
    }
    // Closing flushes the xz filter and the tar trailer into `out` before the handle is freed.
    archive_write_close(a);
    archive_write_free(a);
    return out;
  }

  std::vector<Entry> entries_;
};

}  // namespace zor::test
