#include "files/whole_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace zodavezo {
namespace {

namespace fs = std::filesystem;

// Names tried for the temporary file before giving up (one left behind by a
// killed run takes one).
constexpr int kTemporaryNames = 100;

std::string Reason(int code) { return std::strerror(code); }

// The file that a write to `path` lands on, as opening it would find it:
// through every symbolic link, to the end of the chain even where no file is
// there yet. False, with `error` set, when the links go round in a loop.
bool FileBehind(const fs::path& path, fs::path* file, std::string* error) {
#ifdef _WIN32
  // Making a link on Windows takes privileges the players do not have.
  (void)error;
  *file = path;
  return true;
#else
  // As many links as Linux follows in one path before it gives up.
  constexpr int kMaxLinks = 40;
  fs::path at = path;
  for (int links = 0;; ++links) {
    std::error_code code;
    // A path whose folder is missing is no link: the write fails there.
    if (!fs::is_symlink(fs::symlink_status(at, code))) {
      *file = at;
      return true;
    }
    if (links == kMaxLinks) {
      *error = Reason(ELOOP);
      return false;
    }
    const fs::path named = fs::read_symlink(at, code);
    if (code) {
      *error = code.message();
      return false;
    }
    // A relative link names a path from the link's own folder.
    at = named.is_absolute() ? named : at.parent_path() / named;
  }
#endif
}

// Creates a file that did not exist (never one that an existing name or link
// points at) and opens it for writing.
std::FILE* CreateNew(const std::string& path) {
#ifdef _WIN32
  const int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) _close(fd);
#else
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) close(fd);
#endif
  return file;
}

int ProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

// Writes and closes; false with `error` set when any of it failed.
bool WriteAndClose(std::FILE* file, const uint8_t* bytes, size_t size, std::string* error) {
  errno = 0;
  bool written = std::fwrite(bytes, 1, size, file) == size && std::fflush(file) == 0;
  int code = errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    code = errno;
  }
  if (!written) *error = Reason(code != 0 ? code : EIO);
  return written;
}

// Writes into a file that is not a regular one (a device, a pipe) as it is.
bool WriteInPlace(const fs::path& file, const uint8_t* bytes, size_t size, std::string* error) {
  errno = 0;
  std::FILE* stream = std::fopen(file.string().c_str(), "wb");
  if (stream == nullptr) {
    *error = Reason(errno != 0 ? errno : EIO);
    return false;
  }
  return WriteAndClose(stream, bytes, size, error);
}

// Creates a temporary file beside `file`, named after it; sets `temporary`
// to its name. Null, with `error` set, when none can be made.
std::FILE* CreateBeside(const fs::path& file, std::string* temporary, std::string* error) {
  for (int attempt = 0; attempt < kTemporaryNames; ++attempt) {
    *temporary =
        file.string() + "." + std::to_string(ProcessId()) + "-" + std::to_string(attempt) + ".part";
    errno = 0;
    std::FILE* stream = CreateNew(*temporary);
    if (stream != nullptr) return stream;
    if (errno != EEXIST) break;
  }
  *error = Reason(errno != 0 ? errno : EEXIST);
  return nullptr;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const uint8_t* bytes, size_t size,
                    std::string* error) {
  fs::path file;
  if (!FileBehind(path, &file, error)) return false;
  std::error_code code;
  const fs::file_status status = fs::status(file, code);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    return WriteInPlace(file, bytes, size, error);
  }

  std::string temporary;
  std::FILE* stream = CreateBeside(file, &temporary, error);
  if (stream == nullptr) return false;
  if (!WriteAndClose(stream, bytes, size, error)) {
    std::remove(temporary.c_str());
    return false;
  }
  // A file replaced keeps its permissions, as one written over in place
  // would; a new one has the defaults.
  if (fs::exists(status)) fs::permissions(temporary, status.permissions(), code);
  // Replaces the old file in one step, on Windows too (libstdc++ renames
  // with MoveFileEx there, replacing an existing file).
  fs::rename(temporary, file, code);
  if (code) {
    *error = code.message();
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace zodavezo
