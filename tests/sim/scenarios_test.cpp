// Scenario scripts: every tests/scenarios/*.sim is run through zodavezo-sim
// and must show the facts written in its own `# expect:` comment lines:
//
//   # expect: pass 1 sleepMs == 1            the line of one pass (0: the start line)
//   # expect: passes 2..30 frameTime < 0.2   every pass line from 2 to 30
//   # expect: passes 2.. running == true     every pass line from 2 on
//   # expect: quit pass == 7                 the quit line
//   # expect: last phase == "dead"           the last line printed
//   # expect: lines 31                       the number of lines printed
//   # expect: exit 1                         the exit status (0 when not given)
//
// A field is a dotted path into the line (ship.x, spheres.3.active); the
// operator is one of == != < <= > >=; the value is JSON (8, 0.2, true, "live").
// Adding a scenario is adding a .sim file; rebuild sim_tests so that ctest
// lists it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "support/sim_run.h"

namespace zodavezo {
namespace {

using nlohmann::json;

constexpr std::string_view kExpectPrefix = "# expect:";

std::vector<std::string> ScenarioFiles() {
  std::vector<std::string> files;
  const std::filesystem::path dir = std::filesystem::path(ZODAVEZO_TESTS_DIR) / "scenarios";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".sim") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> SplitWords(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// Walks a dotted path; nullopt when a step is missing.
std::optional<json> Field(const json& line, const std::string& path) {
  const json* at = &line;
  std::istringstream steps(path);
  for (std::string step; std::getline(steps, step, '.');) {
    if (at->is_object() && at->contains(step)) {
      at = &(*at)[step];
    } else if (at->is_array() && !step.empty() &&
               std::all_of(step.begin(), step.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
               std::stoul(step) < at->size()) {
      at = &(*at)[std::stoul(step)];
    } else {
      return std::nullopt;
    }
  }
  return *at;
}

bool Compare(const json& actual, const std::string& op, const json& expected) {
  if (op == "==") return actual == expected;
  if (op == "!=") return actual != expected;
  if (!actual.is_number() || !expected.is_number()) return false;
  const double a = actual.get<double>();
  const double b = expected.get<double>();
  if (op == "<") return a < b;
  if (op == "<=") return a <= b;
  if (op == ">") return a > b;
  if (op == ">=") return a >= b;
  ADD_FAILURE() << "unknown operator " << op;
  return false;
}

bool IsStateLine(const json& line) { return !line.contains("quit"); }

// The lines a selector names, consuming its words; nullopt when malformed.
std::optional<std::vector<json>> Select(const SimRun& run, std::vector<std::string>& words) {
  if (words.empty()) return std::nullopt;
  const std::string kind = words[0];
  words.erase(words.begin());
  std::vector<json> chosen;
  if (kind == "last") {
    if (!run.lines.empty()) chosen.push_back(run.lines.back());
  } else if (kind == "quit") {
    for (const json& line : run.lines) {
      if (!IsStateLine(line)) chosen.push_back(line);
    }
  } else if ((kind == "pass" || kind == "passes") && !words.empty()) {
    const std::string range = words[0];
    words.erase(words.begin());
    const size_t dots = range.find("..");
    if ((kind == "pass") != (dots == std::string::npos)) return std::nullopt;
    const int64_t first = std::stoll(range.substr(0, dots));
    const bool open = dots != std::string::npos && dots + 2 == range.size();
    const int64_t last = dots == std::string::npos ? first
                         : open                    ? INT64_MAX
                                                   : std::stoll(range.substr(dots + 2));
    for (const json& line : run.lines) {
      if (!IsStateLine(line)) continue;
      const int64_t pass = line["pass"].get<int64_t>();
      if (pass >= first && pass <= last) chosen.push_back(line);
    }
  } else {
    return std::nullopt;
  }
  return chosen;
}

// Checks one `# expect:` line against the run.
void CheckFact(const SimRun& run, const std::string& fact) {
  std::vector<std::string> words = SplitWords(fact);
  if (words.size() == 2 && words[0] == "exit") {
    EXPECT_EQ(run.status, std::stoi(words[1])) << run.err;
    return;
  }
  if (words.size() == 2 && words[0] == "lines") {
    EXPECT_EQ(run.lines.size(), std::stoul(words[1]));
    return;
  }
  const std::optional<std::vector<json>> lines = Select(run, words);
  if (!lines || words.size() < 3) {
    ADD_FAILURE() << "cannot read this expectation";
    return;
  }
  ASSERT_FALSE(lines->empty()) << "no line is selected";
  const std::string& path = words[0];
  const std::string& op = words[1];
  std::string value_text = words[2];
  for (size_t i = 3; i < words.size(); ++i) value_text += " " + words[i];
  const json expected = json::parse(value_text, nullptr, /*allow_exceptions=*/false);
  ASSERT_FALSE(expected.is_discarded()) << "the value is not JSON: " << value_text;
  for (const json& line : *lines) {
    const std::optional<json> actual = Field(line, path);
    if (!actual || !Compare(*actual, op, expected)) {
      ADD_FAILURE() << "pass " << line.value("pass", -1) << ": " << path << " is "
                    << (actual ? actual->dump() : "missing");
      return;  // one failing line says enough
    }
  }
}

class Scenario : public testing::TestWithParam<std::string> {};

TEST_P(Scenario, ShowsItsFacts) {
  std::ifstream file(GetParam());
  ASSERT_TRUE(file.is_open()) << GetParam();
  const std::string dir = MakeTempDir();  // snapshots of the script land here
  const SimRun run = RunSimWith({GetParam()}, "", dir);
  bool exit_given = false;
  int facts = 0;
  int line_number = 0;
  for (std::string line; std::getline(file, line);) {
    ++line_number;
    const size_t at = line.find(kExpectPrefix);
    if (at == std::string::npos) continue;
    const std::string fact = line.substr(at + kExpectPrefix.size());
    SCOPED_TRACE(GetParam() + ":" + std::to_string(line_number) + ": expect:" + fact);
    CheckFact(run, fact);
    exit_given = exit_given || SplitWords(fact).at(0) == "exit";
    ++facts;
  }
  EXPECT_GT(facts, 0) << GetParam() << " has no # expect: lines";
  if (!exit_given) {
    EXPECT_EQ(run.status, 0) << run.err;
  }
  std::filesystem::remove_all(dir);
}

std::string ScenarioName(const testing::TestParamInfo<std::string>& info) {
  std::string name = std::filesystem::path(info.param).stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, Scenario, testing::ValuesIn(ScenarioFiles()), ScenarioName);

}  // namespace
}  // namespace zodavezo
