/*
 * Runs the built zodavezo-sim binary as a child process with posix_spawn, with its standard input,
 * output and error redirected to temporary files. It waits with wait4 to get the exit status and
 * peak resident size, then reads both outputs back and parses stdout line by line into JSON.
 * TempFile creates the files, and its destructor removes them once RunSimWith has read them.
 * RunSim saves a script text to a temporary file and passes that file's path as the only argument.
 */
#include "support/sim_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

// Declared so that posix_spawn can hand the test's own environment to the child.
extern char** environ;

namespace zodavezo {
namespace {

// A temporary file that is removed again when the run is over.
class TempFile {
 public:
  explicit TempFile(std::string_view contents) {
    // mkstemp replaces the trailing six X characters in place and creates the file, which is why
    // the string's buffer is passed.
    std::string name = TempRoot() + "/zodavezo-sim-XXXXXX";
    const int fd = mkstemp(name.data());
    // On failure path_ stays empty, so path() gives an empty string and the destructor unlinks
    // nothing.
    if (fd < 0) {
      ADD_FAILURE() << "cannot make a temporary file in " << TempRoot();
      return;
    }
    path_ = name;
    size_t written = 0;
    // write may store only part of the buffer, so the loop continues from the written count; it
    // stops on an error or a zero return.
    while (written < contents.size()) {
      const ssize_t n = write(fd, contents.data() + written, contents.size() - written);
      if (n <= 0) break;
      written += static_cast<size_t>(n);
    }
    close(fd);
  }
  ~TempFile() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }

  // An unset or empty TMPDIR falls back to /tmp.
  static std::string TempRoot() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
  }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

std::vector<nlohmann::json> ParseLines(const std::string& out) {
  std::vector<nlohmann::json> lines;
  std::istringstream stream(out);
  std::string line;
  // getline drops the final newline without yielding an extra line, but a blank line in the middle
  // fails to parse and is reported as not JSON.
  while (std::getline(stream, line)) {
    nlohmann::json parsed = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
      ADD_FAILURE() << "zodavezo-sim printed a line that is not JSON: " << line;
      continue;
    }
    lines.push_back(std::move(parsed));
  }
  return lines;
}

// Starts the program with stdin, stdout and stderr on the given files and
// returns its exit status, or -1; `peak_rss_kb` gets its peak resident size.
int Spawn(const std::vector<std::string>& args, const std::string& work_dir,
          const std::string& in_path, const std::string& out_path, const std::string& err_path,
          long* peak_rss_kb) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(ZODAVEZO_SIM_BINARY));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  // No O_CREAT is passed because TempFile has already created these files; the truncation empties
  // them for the child.
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_TRUNC, 0);
  // File actions run in the order they were added, so the three files are opened before the child
  // changes directory.
  if (!work_dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, work_dir.c_str());
  pid_t pid = 0;
  // posix_spawn does not search PATH, so ZODAVEZO_SIM_BINARY must be a full or relative path to
  // the binary.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return -1;
  }
  int wait_status = 0;
  rusage usage{};
  // A child that ends by a signal gives -1 and leaves peak_rss_kb untouched.
  if (wait4(pid, &wait_status, 0, &usage) != pid || !WIFEXITED(wait_status)) return -1;
  *peak_rss_kb = usage.ru_maxrss;
  return WEXITSTATUS(wait_status);
}

}  // namespace

SimRun RunSimWith(const std::vector<std::string>& args, std::string_view stdin_text,
                  const std::string& work_dir) {
  // The three files live until this function returns, so the child's output is read before they
  // are removed.
  const TempFile in(stdin_text);
  const TempFile out("");
  const TempFile err("");
  SimRun run;
  run.status = Spawn(args, work_dir, in.path(), out.path(), err.path(), &run.peak_rss_kb);
  run.out = ReadFile(out.path());
  run.err = ReadFile(err.path());
  run.lines = ParseLines(run.out);
  return run;
}

SimRun RunSim(std::string_view script) {
  const TempFile file(script);
  return RunSimWith({file.path()});
}

std::string MakeTempDir() {
  std::string name = TempFile::TempRoot() + "/zodavezo-test-XXXXXX";
  // mkdtemp also creates the directory it names.
  if (mkdtemp(name.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary directory";
    return TempFile::TempRoot();
  }
  return name;
}

}  // namespace zodavezo
