#include "sim_bench.h"

#include <benchmark/benchmark.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zodavezo::bench {
namespace {

// One round of the pattern: turn left firing, thrust, turn right firing,
// coast, then a restart from whatever state the round left (the menu's
// Restart while live; while dead, the menu that has reopened by then).
constexpr int kRoundPasses = 40 + 10 + 40 + 10 + 1 + 99;
constexpr int kRounds = 100;  // 20,000 passes
constexpr int kPassesPerSnapshot = 1000;

std::string RoundText(int round, bool snapshots, const std::filesystem::path& folder) {
  std::ostringstream text;
  text << "hold left space\nframes 40\nrelease left\n"
       << "hold up\nframes 10\nrelease up\n"
       << "hold right\nframes 40\nrelease right space\nframes 10\n"
       << "press Escape Down Enter\nframes 1\npress Enter\nframes 99\n";
  constexpr int kRoundsPerSnapshot = kPassesPerSnapshot / kRoundPasses;
  if (snapshots && (round + 1) % kRoundsPerSnapshot == 0) {
    text << "snapshot " << (folder / "shot.png").string() << "\n";
  }
  return text.str();
}

#ifdef _WIN32
unsigned long ProcessId() { return GetCurrentProcessId(); }
#else
pid_t ProcessId() { return getpid(); }
#endif

// Writes the long run's script; returns its path.
std::string WriteScript(bool snapshots) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zodavezo-bench-" + std::to_string(ProcessId()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / (snapshots ? "snapshots.sim" : "plain.sim");
  std::ofstream script(path);
  script << "seed 7\n";
  for (int round = 0; round < kRounds; ++round) script << RoundText(round, snapshots, folder);
  return path.string();
}

#ifdef _WIN32
// The path compiled in is relative to this program's folder, so that the
// build folder can sit on any drive (Z: under Wine).
std::filesystem::path SimPath(const std::string& binary) {
  const std::filesystem::path path(binary);
  if (path.is_absolute()) return path;
  std::wstring self(MAX_PATH, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  return std::filesystem::path(self).parent_path() / path;
}

// Runs the program on the script, its trace thrown away; false on failure.
bool RunSim(const std::string& binary, const std::string& script) {
  const std::filesystem::path program = SimPath(binary);
  std::wstring command =
      L"\"" + program.wstring() + L"\" \"" + std::filesystem::path(script).wstring() + L"\"";
  SECURITY_ATTRIBUTES inherited = {sizeof(inherited), nullptr, TRUE};
  HANDLE null = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                            OPEN_EXISTING, 0, nullptr);
  if (null == INVALID_HANDLE_VALUE) return false;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = null;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child = {};
  const bool started = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &child);
  CloseHandle(null);
  if (!started) return false;
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(child.hProcess, &status);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return status == 0;
}
#else
// Runs the program on the script, its trace thrown away; false on failure.
bool RunSim(const std::string& binary, const std::string& script) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(binary.c_str()), const_cast<char*>(script.c_str()), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

void SimRun(benchmark::State& state, const std::string& binary, bool snapshots) {
  const std::string script = WriteScript(snapshots);
  for (auto _ : state) {
    if (!RunSim(binary, script)) {
      state.SkipWithError("zodavezo-sim failed");
      break;
    }
  }
  std::filesystem::remove_all(std::filesystem::path(script).parent_path());
  // Passes per run: the report divides it by the run's wall-clock time.
  state.counters["passes"] = kRounds * kRoundPasses;
}

}  // namespace

void RegisterSimBenchmarks(const std::string& sim_binary) {
  benchmark::RegisterBenchmark("Sim/LongRun", SimRun, sim_binary, false)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("Sim/LongRunSnapshotEvery1000", SimRun, sim_binary, true)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace zodavezo::bench
