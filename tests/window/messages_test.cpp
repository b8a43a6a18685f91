// Answers of the window procedure that callers rely on.
#include <gtest/gtest.h>
#include <recordview/messages.h>

#include "support/view.h"
#include "window/frame/three_rows.h"

namespace {

TEST(Messages, KeepTheWindowOnCloseAndReportFailures) {
    WriteProfileStringA("windows", "device", nullptr);  // No printer takes the job.
    const View view{kThreeRows};
    EXPECT_EQ(view.send(WM_CLOSE), 0);
    EXPECT_TRUE(IsWindow(view.window()));
    EXPECT_EQ(view.send(RVM_RESERVED), -1);
    EXPECT_EQ(view.send(RVM_PRINT), RV_ERROR);
    EXPECT_EQ(view.rowCount(), 3);
}

}  // namespace
