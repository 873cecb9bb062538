#include <gtest/gtest.h>

#include "engine/core/log.h"

// Tests read the log through its capture; standard error stays quiet unless asked for.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("BUSWAY_TEST_LOG")) engine::Log::set_stderr(false);
    return RUN_ALL_TESTS();
}
