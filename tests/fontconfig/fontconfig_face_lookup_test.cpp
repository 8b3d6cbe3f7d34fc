/*
 * Checks that FindGameFace, which looks the game's face up through fontconfig, returns a face with
 * both a file path and a family name. It also checks that, under a configuration listing no fonts
 * at all, the lookup fails with a message naming a package to install. ScopedFontconfigFile points
 * fontconfig at that empty configuration for the second test alone.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>

#include "text/face_lookup.h"

namespace zodavezo {
namespace {

TEST(FontconfigFaceLookup, FindsAScalableFaceWithItsFamily) {
  FaceFile found;
  std::string error;
  ASSERT_TRUE(FindGameFace(&found, &error)) << error;
  EXPECT_FALSE(found.path.empty());
  EXPECT_FALSE(found.family.empty());
}

// Points FONTCONFIG_FILE at a configuration for the test's life.
class ScopedFontconfigFile {
 public:
  explicit ScopedFontconfigFile(const std::string& path) {
    // An empty old_ means the variable was unset before, so the destructor unsets it rather than
    // setting it to an empty string.
    if (const char* old = getenv("FONTCONFIG_FILE")) old_ = old;
    setenv("FONTCONFIG_FILE", path.c_str(), 1);
  }
  ~ScopedFontconfigFile() {
    if (old_) {
      setenv("FONTCONFIG_FILE", old_->c_str(), 1);
    } else {
      unsetenv("FONTCONFIG_FILE");
    }
  }

 private:
  std::optional<std::string> old_;
};

TEST(FontconfigFaceLookup, WithoutAnyFaceTellsThePlayerWhatToInstall) {
  const std::string config = ::testing::TempDir() + "zodavezo-no-fonts.conf";
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  ScopedFontconfigFile scoped(config);
  FaceFile found;
  std::string error;
  EXPECT_EQ(FindGameFace(&found, &error), false);
  EXPECT_NE(error.find("fonts-liberation2"), std::string::npos) << error;
}

}  // namespace
}  // namespace zodavezo
