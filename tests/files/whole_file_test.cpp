// A file is written whole or not at all: after a write that failed, the
// folder holds what it held before, byte for byte, with no temporary file
// left; a symbolic link leads the bytes to the file it names and stays.
#include "files/whole_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace zodavezo {
namespace {

namespace fs = std::filesystem;

const std::string kNewBytes = "the new picture";

std::string ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every entry under `folder`: a link as where it points, a file as its bytes.
std::map<std::string, std::string> Listing(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).generic_string();
    if (entry.is_symlink()) {
      entries[name] = "link to " + fs::read_symlink(entry.path()).generic_string();
    } else if (entry.is_directory()) {
      entries[name] = "folder";
    } else {
      entries[name] = "file " + ReadBytes(entry.path());
    }
  }
  return entries;
}

// A fresh empty folder for one case.
fs::path NewFolder(const std::string& name) {
  const fs::path folder = fs::path(::testing::TempDir()) / ("zodavezo-whole-file-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

struct Case {
  const char* name;
  // Lays out the folder; returns the path to write to.
  std::function<fs::path(const fs::path& folder)> arrange;
  // Where the bytes land, from the folder; empty when the write must fail.
  std::string written;
  std::string reason;  // part of the message of a write that fails
  // POSIX only: the write is made as another user, or with files limited
  // to this many bytes (the write then fails part way, as on a full disk).
  bool as_nobody = false;
  long size_limit = 0;
};

#ifndef _WIN32
// Writes in a child process when the case asks for another user or a file
// size limit: true when the write succeeded, else `reason` holds why.
bool Write(const Case& c, const fs::path& path, std::string* reason) {
  if (!c.as_nobody && c.size_limit == 0) {
    return WriteWholeFile(path.string(), reinterpret_cast<const uint8_t*>(kNewBytes.data()),
                          kNewBytes.size(), reason);
  }
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    // The superuser writes anywhere: the folder's permissions are for others.
    constexpr uid_t kNobody = 65534;
    if (c.as_nobody && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
    if (c.size_limit != 0) {
      std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
      const rlimit limit = {static_cast<rlim_t>(c.size_limit), static_cast<rlim_t>(c.size_limit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    }
    std::string message;
    const bool ok =
        WriteWholeFile(path.string(), reinterpret_cast<const uint8_t*>(kNewBytes.data()),
                       kNewBytes.size(), &message);
    if (write(pipe_ends[1], message.data(), message.size()) < 0) _exit(2);
    _exit(ok ? 0 : 1);
  }
  close(pipe_ends[1]);
  char chunk[256];
  ssize_t got = 0;
  while ((got = read(pipe_ends[0], chunk, sizeof chunk)) > 0) reason->append(chunk, got);
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "the child could not be set up";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#else
bool Write(const Case&, const fs::path& path, std::string* reason) {
  return WriteWholeFile(path.string(), reinterpret_cast<const uint8_t*>(kNewBytes.data()),
                        kNewBytes.size(), reason);
}
#endif

TEST(WholeFile, LandsWholeOrLeavesTheFolderAsItWas) {
  const Case cases[] = {
      {"new file", [](const fs::path& f) { return f / "run.png"; }, "run.png", ""},
      {"over an old file",
       [](const fs::path& f) {
         WriteBytes(f / "run.png", "the old picture, which was longer");
         return f / "run.png";
       },
       "run.png", ""},
      {"missing folder", [](const fs::path& f) { return f / "missing" / "run.png"; }, "",
       "No such file"},
#ifndef _WIN32
      {"dangling link, made where it points",
       [](const fs::path& f) {
         fs::create_directory(f / "pictures");
         fs::create_symlink("pictures/run.png", f / "link.png");
         return f / "link.png";
       },
       "pictures/run.png", ""},
      {"link to an old file in another folder, through another link",
       [](const fs::path& f) {
         fs::create_directory(f / "pictures");
         WriteBytes(f / "pictures" / "run.png", "the old picture");
         fs::create_symlink(f / "pictures" / "run.png", f / "second.png");
         fs::create_symlink("second.png", f / "first.png");
         return f / "first.png";
       },
       "pictures/run.png", ""},
      {"link into a missing folder",
       [](const fs::path& f) {
         fs::create_symlink("missing/run.png", f / "link.png");
         return f / "link.png";
       },
       "", "No such file"},
      {"links in a loop",
       [](const fs::path& f) {
         fs::create_symlink("b.png", f / "a.png");
         fs::create_symlink("a.png", f / "b.png");
         return f / "a.png";
       },
       "", "link"},  // the C library names the loop in its own words
#ifndef __EMSCRIPTEN__
      // Under node the program has no processes, users or limits of its own.
      {"unwritable folder",
       [](const fs::path& f) {
         fs::create_directory(f / "locked");
         WriteBytes(f / "locked" / "run.png", "the old picture");
         fs::permissions(f, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
         fs::permissions(f / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::group_exec | fs::perms::others_exec);
         return f / "locked" / "run.png";
       },
       "", "Permission denied", /*as_nobody=*/true},
      {"write cut short",
       [](const fs::path& f) {
         WriteBytes(f / "run.png", "old");
         return f / "run.png";
       },
       "", "too large", false, /*size_limit=*/5},
#endif
      {"a device, written in place", [](const fs::path&) { return fs::path("/dev/full"); }, "",
       "No space left"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = NewFolder(std::to_string(&c - cases));
    const fs::path path = c.arrange(folder);
    std::map<std::string, std::string> expected = Listing(folder);
    std::string reason;
    const bool written = Write(c, path, &reason);
    EXPECT_EQ(written, !c.written.empty()) << reason;
    if (written) {
      expected[c.written] = "file " + kNewBytes;
    } else {
      EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
    // Links stay links, every other entry stays as it was, and no
    // temporary file is left anywhere.
    EXPECT_EQ(Listing(folder), expected);
    fs::permissions(folder, fs::perms::owner_all);
    if (fs::exists(folder / "locked")) fs::permissions(folder / "locked", fs::perms::owner_all);
    fs::remove_all(folder);
  }
}

#ifndef _WIN32
// A file written over keeps who may read it, as one written in place would.
TEST(WholeFile, KeepsTheOldFilesPermissions) {
  const fs::path folder = NewFolder("permissions");
  const fs::path path = folder / "run.png";
  WriteBytes(path, "old");
  const fs::perms owner_only = fs::perms::owner_read | fs::perms::owner_write;
  fs::permissions(path, owner_only);
  std::string reason;
  ASSERT_TRUE(WriteWholeFile(path.string(), reinterpret_cast<const uint8_t*>(kNewBytes.data()),
                             kNewBytes.size(), &reason))
      << reason;
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, owner_only);
  EXPECT_EQ(ReadBytes(path), kNewBytes);
  fs::remove_all(folder);
}
#endif

}  // namespace
}  // namespace zodavezo
