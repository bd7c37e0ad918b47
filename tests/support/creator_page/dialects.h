// A test of the page routines that runs once in each markup of the stand-in creator centre.
#pragma once

#include <gtest/gtest.h>

#include "support/creator_page/publishing_fixture.h"

namespace vantelo::test {

struct InEachDialect : testing::TestWithParam<const char*>, PublishingFixture {
    InEachDialect() { set_dialect(GetParam()); }
};

}  // namespace vantelo::test

// After the suite's tests.
#define RUN_IN_EACH_DIALECT(suite) INSTANTIATE_TEST_SUITE_P(Dialects, suite, testing::Values("a", "b"))
