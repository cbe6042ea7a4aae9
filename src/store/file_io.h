#pragma once
// Whole-file reads and atomic whole-file writes for the property files.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kinetra::store {

// A file the system refused to read or write. `what()` is the system's error
// text, a line break and the file name in square brackets, the form in which
// the program reports such failures to the user.
class FileError : public std::runtime_error {
 public:
  FileError(std::string systemText, std::string fileName);
  const std::string& systemText() const { return systemText_; }
  const std::string& fileName() const { return fileName_; }

 private:
  std::string systemText_;
  std::string fileName_;
};

// The largest file the store will read in one piece.
inline constexpr std::size_t kMaxFileSize = 64u * 1024u * 1024u;

bool fileExists(const std::string& path);

// True when both names stand for one file (the same device and inode), also
// through a hard link or a symbolic one; false when either does not exist.
bool sameFile(const std::string& a, const std::string& b);

// Throws FileError when the file cannot be read or is larger than `limit`.
std::string readWholeFile(const std::string& path, std::size_t limit = kMaxFileSize);

// Writes a temporary file beside `path`, flushes it to disk and renames it
// over `path`, so a crash or a full disk never leaves a half-written file and
// a refused write leaves the old file as it was. A symbolic link is written
// through to the file it names; a replaced file keeps its permissions; a file
// the user may not write (or that has no write permission at all) is refused
// with the system's text for it and stays as it was. Throws FileError.
void writeFileAtomically(const std::string& path, std::string_view bytes);

// The one backup a file keeps beside itself: `path` + ".bak".
std::string backupName(const std::string& path);

// Keeps what `path` holds now as its backup, replacing an older backup, before
// something replaces the file. A file that does not exist has nothing to keep
// and leaves an older backup alone. Returns the backup's name, or "" when
// nothing was kept. Throws FileError when the file cannot be read, when the
// file itself may not be replaced (the refusal writeFileAtomically would give,
// said before any backup is written), or when the backup cannot be written;
// the caller should then leave the file alone.
std::string keepBackup(const std::string& path);

// Removes the temporaries writeFileAtomically leaves when the program is
// killed during a save: `path.~PID.N` and `path.bak.~PID.N` beside `path`,
// only regular files of exactly that form whose process is gone. Returns the
// names removed. Quiet: a leftover that cannot be removed stays.
std::vector<std::string> removeStaleTemporaries(const std::string& path);

// A file-size limit (ulimit -f) would end the program with SIGXFSZ in the
// middle of a write; ignored, the write fails with EFBIG and is reported
// like a full disk, with the old file kept.
void ignoreFileSizeSignal();

}  // namespace kinetra::store
