#include "shell/run_log.h"

#include "base/error.h"
#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/system.h"

namespace vantelo::shell {
namespace {

// Converting to local time costs more than all the rest of a line, and thousands of lines can share a second.
QString stamp_of(qint64 epoch_second) {
    thread_local std::pair<qint64, QString> last{-1, {}};
    if (last.first != epoch_second)
        last = {epoch_second, run_log_line(QDateTime::fromSecsSinceEpoch(epoch_second), {})};
    return last.second;
}

}  // namespace

RunLog::RunLog(QString file, Clock& clock) : file_(std::move(file)), clock_(clock) {
    log_flush_timer_.setSingleShot(true);
    log_flush_timer_.setInterval(100ms);
    connect(&log_flush_timer_, &QTimer::timeout, this, &RunLog::flush_pending_logs);
}

RunLog::~RunLog() {
    blockSignals(true);
    flush_pending_logs();
}

// A text of the page, such as a work's title, may hold line breaks that would forge lines of their own.
void RunLog::append_log(const QString& message) {
    pending_log_lines_ << stamp_of(static_cast<qint64>(clock_.epoch())) + single_line(message);
    if (!log_flush_timer_.isActive()) log_flush_timer_.start();
}

void RunLog::flush_pending_logs() {
    if (!pending_log_lines_.isEmpty()) write_log_lines(std::exchange(pending_log_lines_, {}));
}

void RunLog::write_log_lines(const QStringList& lines) {
    emit lines_written(lines);
    try {
        platform::make_directories(parent_path(file_));
        platform::append_to_file(file_, (lines.join('\n') + '\n').toUtf8().replace('\n', platform::line_ending()));
    } catch (const IoError&) {
        // The lines are on the screen, and there is nowhere else to report a log that cannot be written.
    }
}

}  // namespace vantelo::shell
