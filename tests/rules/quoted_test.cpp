/*
 * Checks that Quoted wraps text in single quotes, keeping up to 24 characters whole and cutting
 * longer text to 24 plus an ellipsis.
 */
#include "rules/quoted.h"

#include <gtest/gtest.h>

#include <string>

namespace zodavezo {
namespace {

TEST(Quoted, QuotesAWordAndCutsALongOneShort) {
  EXPECT_EQ(Quoted("jump"), "'jump'");
  EXPECT_EQ(Quoted(""), "''");
  EXPECT_EQ(Quoted(std::string(24, 'x')), "'" + std::string(24, 'x') + "'");
  EXPECT_EQ(Quoted(std::string(1 << 17, 'x')), "'" + std::string(24, 'x') + "...'");
}

}  // namespace
}  // namespace zodavezo
