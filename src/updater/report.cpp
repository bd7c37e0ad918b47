#include "updater/report.h"

#include "updater/files.h"
#include "updater/os.h"

namespace vantelo::updater {

UpdateApplyError::UpdateApplyError(const QString& message)
    : std::runtime_error(message.toStdString()), trace_(os::call_trace()) {}

void report_progress(const ProgressCallback& callback, int percent, const QString& message) {
    if (callback) callback(std::clamp(percent, 0, 100), message);
}

UpdateApplyError failure_of(const QString& action, const QString& subject, const std::exception& cause) {
    return UpdateApplyError(action + "：" + subject + "；系统错误：" + cause.what());
}

void write_error_file(const QString& install_dir, const QString& text) {
    try {
        write_file(install_dir + "/assets/update_error.txt", text.toUtf8());
    } catch (const SystemError&) {
        // The window still shows the failure.
    }
}

}  // namespace vantelo::updater
