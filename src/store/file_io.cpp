#include "store/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace kinetra::store {
namespace {

[[noreturn]] void fail(int error, const std::string& path) {
  throw FileError(std::strerror(error), path);
}

// Closes on every path out, including exceptions.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::atomic<unsigned> tempCounter{0};

}  // namespace

FileError::FileError(std::string systemText, std::string fileName)
    : std::runtime_error(systemText + "\n[" + fileName + "]"),
      systemText_(std::move(systemText)),
      fileName_(std::move(fileName)) {}

bool fileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (a.empty() || b.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string readWholeFile(const std::string& path, std::size_t limit) {
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) fail(errno, path);
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) fail(errno, path);
  if (S_ISDIR(st.st_mode)) fail(EISDIR, path);
  if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > limit) fail(EFBIG, path);
  std::string data;
  if (S_ISREG(st.st_mode)) data.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[64 * 1024];
  while (true) {
    const ssize_t n = ::read(f.fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, path);
    }
    if (n == 0) break;
    // Also bounds files that grow while read and devices without a size.
    if (data.size() + static_cast<std::size_t>(n) > limit) fail(EFBIG, path);
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

namespace {

// The file a name stands for: a symbolic link is followed to what it names
// (also when that does not exist yet), so saving through a link replaces its
// target and the link stays a link.
std::string linkTarget(const std::string& path) {
  std::string resolved = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(resolved.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return resolved;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096), '\0');
    const ssize_t n = ::readlink(resolved.c_str(), target.data(), target.size());
    if (n < 0) fail(errno, path);
    target.resize(static_cast<std::size_t>(n));
    if (target.empty()) fail(ENOENT, path);
    if (target.front() != '/') {
      const std::size_t slash = resolved.rfind('/');
      if (slash != std::string::npos) target = resolved.substr(0, slash + 1) + target;
    }
    resolved = target;
  }
  fail(ELOOP, path);
}

// Whether the user may write the file that is to be replaced. The rename
// beside it would succeed on a file the user may not write (only the folder
// counts for a rename), so the file's own permission is asked first. A file
// without any write permission is read-only for everyone, root included, as
// a read-only plan is meant to be.
int refusalToWrite(const std::string& file, const struct stat& st) {
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
  if (::access(file.c_str(), W_OK) != 0) return errno;
  return 0;
}

// The file `path` stands for, after the refusals a replacement of it would
// meet; `existing` is filled when there is a file to replace.
std::string replaceableFile(const std::string& path, struct stat& existing, bool& replacing) {
  if (path.empty()) fail(ENOENT, path);
  std::string file = linkTarget(path);
  replacing = ::stat(file.c_str(), &existing) == 0;
  if (replacing) {
    if (S_ISDIR(existing.st_mode)) fail(EISDIR, path);
    if (const int refusal = refusalToWrite(file, existing)) fail(refusal, path);
  }
  return file;
}

}  // namespace

void writeFileAtomically(const std::string& path, std::string_view bytes) {
  struct stat existing {};
  bool replacing = false;
  const std::string file = replaceableFile(path, existing, replacing);
  // Keep the mode of a file being replaced; a new one gets 0666 less the umask.
  const mode_t mode = replacing ? (existing.st_mode & 07777) : 0666;
  const std::size_t slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : file.substr(0, slash == 0 ? 1 : slash);
  // A save killed between naming its temporary file and the rename left it
  // behind; the next save beside it clears those whose process is gone.
  removeStaleTemporaries(file);

  // The bytes go to a file without a name first, where the system allows it:
  // a process killed while writing them leaves nothing behind. It is named
  // only once its bytes are on the disk, just before the rename.
  std::string temp;
  Fd f;
  f.fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  const bool unnamed = f.fd >= 0;
  for (int attempt = 0; attempt < 100 && f.fd < 0; ++attempt) {
    temp = file + ".~" + std::to_string(::getpid()) + "." + std::to_string(tempCounter++);
    f.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (f.fd < 0 && errno != EEXIST) fail(errno, path);
  }
  if (f.fd < 0) fail(EEXIST, path);

  const auto abandon = [&](int error) {
    ::close(f.fd);
    f.fd = -1;
    if (!temp.empty()) ::unlink(temp.c_str());
    fail(error, path);
  };
  if (replacing) (void)::fchmod(f.fd, mode);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(f.fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      abandon(errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(f.fd) != 0) abandon(errno);
  if (unnamed) {
    const std::string self = "/proc/self/fd/" + std::to_string(f.fd);
    for (int attempt = 0; attempt < 100 && temp.empty(); ++attempt) {
      const std::string name = file + ".~" + std::to_string(::getpid()) + "." + std::to_string(tempCounter++);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        temp = name;
      else if (errno != EEXIST)
        abandon(errno);
    }
    if (temp.empty()) abandon(EEXIST);
  }
  const int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    fail(error, path);
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    fail(error, path);
  }
}

std::string backupName(const std::string& path) {
  return path + ".bak";
}

std::string keepBackup(const std::string& path) {
  if (!fileExists(path)) return {};
  // A file the coming save may not replace keeps its older backup: the save
  // will be refused, and the backup would hold nothing new.
  struct stat existing {};
  bool replacing = false;
  replaceableFile(path, existing, replacing);
  const std::string backup = backupName(path);
  writeFileAtomically(backup, readWholeFile(path));
  return backup;
}

namespace {

// The process id of a temporary of `base` ("base.~PID.N"), or 0 when `name`
// is not one.
long temporaryOwner(const std::string& name, const std::string& base) {
  const std::string prefix = base + ".~";
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
  const std::string rest = name.substr(prefix.size());
  const std::size_t dot = rest.find('.');
  if (dot == 0 || dot == std::string::npos || dot + 1 == rest.size() || dot > 9) return 0;
  for (std::size_t i = 0; i < rest.size(); ++i)
    if (i != dot && (rest[i] < '0' || rest[i] > '9')) return 0;
  return std::stol(rest.substr(0, dot));
}

bool processGone(long pid) {
  return pid != static_cast<long>(::getpid()) && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::vector<std::string> removeStaleTemporaries(const std::string& path) {
  std::vector<std::string> removed;
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return removed;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return removed;
  const std::string dirPrefix = folder == "/" ? "/" : folder + "/";
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    long pid = temporaryOwner(name, base);
    if (pid == 0) pid = temporaryOwner(name, backupName(base));
    if (pid <= 0 || !processGone(pid)) continue;
    const std::string full = dirPrefix + name;
    struct stat st {};
    if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(full.c_str()) == 0) removed.push_back(full);
  }
  ::closedir(dir);
  return removed;
}

void ignoreFileSizeSignal() {
  ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace kinetra::store
