#pragma once
// The error a stopped statement raises: past a one-second time limit, or cancelled.
#include <gtest/gtest.h>

#include "talvex63/connection.h"
#include "util/error.h"

namespace talvex::testing {

inline void ExpectStopped(const Error& error, bool by_one_second_limit) {
  if (by_one_second_limit) {
    EXPECT_EQ(error.Number(), db::kErrQueryTimeout) << error.Description();
    EXPECT_EQ(error.Description(), "查询超时（1 秒），语句已停止。");
  } else {
    EXPECT_EQ(error.Number(), db::kErrCancelled) << error.Description();
    EXPECT_EQ(error.Description(), "查询已取消。");
  }
}

}  // namespace talvex::testing
