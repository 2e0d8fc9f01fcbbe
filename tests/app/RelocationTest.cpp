#include "app/Relocation.h"

#include <gtest/gtest.h>

namespace {

TEST(QuoteFolderArgumentTest, DropsTrailingBackslashesBeforeQuoting) {
  EXPECT_EQ(CString("\"C:\\App\\Uninst\""), QuoteFolderArgument("C:\\App\\Uninst"));
  EXPECT_EQ(CString("\"C:\\App\\Uninst\""), QuoteFolderArgument("C:\\App\\Uninst\\"));
  EXPECT_EQ(CString("\"C:\\Program Files\\App\""), QuoteFolderArgument("C:\\Program Files\\App\\\\"));
}

}  // namespace
