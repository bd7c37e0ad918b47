#include <gmock/gmock.h>
#include <QApplication>

#include "base/background_job.h"
#include "support/sandbox.h"

int main(int argc, char** argv) {
    using namespace vantelo;
    const test::Sandbox sandbox;
    testing::InitGoogleMock(&argc, argv);
    QApplication application(argc, argv);
    const int result = RUN_ALL_TESTS();
    BackgroundJob::cancel_all();
    return BackgroundJob::wait_for_all(60s) ? result : 1;
}
