// Restarting any number of times must cost no more than restarting once: the
// new run replaces the old one instead of nesting inside it.
#include <gtest/gtest.h>

#include <string>

#include "support/sim_run.h"

namespace zodavezo {
namespace {

constexpr int kRestarts = 10000;
constexpr int16_t kLargestFreshPool = 15;  // sphereTop for 9 to 16 rocks
constexpr long kRssSlackKb = 512;

// One pass, then `restarts` passes that each restart from the menu in their
// event pump, then plain passes up to the same total.
std::string RestartScript(int restarts) {
  std::string script = "frames 1\n";
  for (int i = 0; i < restarts; ++i) script += "press Escape Down Enter\nframes 1\n";
  if (restarts < kRestarts) script += "frames " + std::to_string(kRestarts - restarts) + "\n";
  return script;
}

TEST(Restarts, TenThousandRestartsKeepThePoolAndMemoryOfOne) {
  const SimRun many = RunSim(RestartScript(kRestarts));
  ASSERT_EQ(many.status, 0) << many.err;
  ASSERT_EQ(many.lines.size(), static_cast<size_t>(kRestarts) + 2);
  for (size_t pass = 2; pass < many.lines.size(); ++pass) {
    const nlohmann::json& line = many.lines[pass];
    ASSERT_LE(line["sphereTop"].get<int>(), kLargestFreshPool) << "pass " << pass;
    ASSERT_EQ(line["spheres"].size(), line["sphereTop"].get<size_t>() + 1);
    // Each of these passes restarted: its line shows the fresh run's field.
    ASSERT_FALSE(line["inMenu"].get<bool>()) << "pass " << pass;
    ASSERT_EQ(line["fuel"].get<double>(), 100) << "pass " << pass;
  }

#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer holds freed memory back, so its resident size grows";
#else
  const SimRun once = RunSim(RestartScript(1));
  ASSERT_EQ(once.status, 0) << once.err;
  EXPECT_LE(many.peak_rss_kb, once.peak_rss_kb + kRssSlackKb);
#endif
}

}  // namespace
}  // namespace zodavezo
