#include "webp/whole_file.h"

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

// Names tried for the temporary file before giving up (one left behind by a
// killed run takes one).
constexpr int kTemporaryNames = 100;

std::string Reason(int code) { return std::strerror(code); }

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

}  // namespace

bool WriteWholeFile(const std::string& path, const uint8_t* bytes, size_t size,
                    std::string* error) {
  namespace fs = std::filesystem;
  std::error_code code;
  fs::path target(path);
  // Through a link to the file it names, so the link stays a link.
  if (fs::is_symlink(fs::symlink_status(target, code))) {
    const fs::path resolved = fs::canonical(target, code);
    if (!code) target = resolved;
  }
  const fs::file_status status = fs::status(target, code);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    errno = 0;
    std::FILE* file = std::fopen(target.string().c_str(), "wb");
    if (file == nullptr) {
      *error = Reason(errno != 0 ? errno : EIO);
      return false;
    }
    return WriteAndClose(file, bytes, size, error);
  }

  std::FILE* file = nullptr;
  std::string temporary;
  for (int attempt = 0; attempt < kTemporaryNames && file == nullptr; ++attempt) {
    temporary = target.string() + "." + std::to_string(ProcessId()) + "-" +
                std::to_string(attempt) + ".part";
    errno = 0;
    file = CreateNew(temporary);
    if (file == nullptr && errno != EEXIST) break;
  }
  if (file == nullptr) {
    *error = Reason(errno != 0 ? errno : EEXIST);
    return false;
  }
  if (!WriteAndClose(file, bytes, size, error)) {
    std::remove(temporary.c_str());
    return false;
  }
  // Replaces the old file in one step, on Windows too.
  fs::rename(temporary, target, code);
  if (code) {
    *error = code.message();
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace zodavezo
