// How the steps of an update tell of their progress and their failures.
#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

namespace vantelo::updater {

// What the operating system or a library said, in Chinese with its own words in brackets; a step may put it into a
// sentence of its own.
class SystemError : public std::runtime_error {
public:
    explicit SystemError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Carries a complete Chinese sentence for the operator.
class UpdateApplyError : public std::runtime_error {
public:
    explicit UpdateApplyError(const QString& message);
    // The calls that led here.
    const QString& trace() const { return trace_; }

private:
    QString trace_;
};

using ProgressCallback = std::function<void(int percent, const QString& message)>;
void report_progress(const ProgressCallback& callback, int percent, const QString& message);

// "{action}：{subject}；系统错误：{cause}"
UpdateApplyError failure_of(const QString& action, const QString& subject, const std::exception& cause);

// Overwrites "assets/update_error.txt". Never throws.
void write_error_file(const QString& install_dir, const QString& text);

}  // namespace vantelo::updater
