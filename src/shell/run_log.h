// The operator's log: time-stamped lines, written in batches to a file and to whoever shows them.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include "base/clock.h"

namespace vantelo::shell {

// For the interface thread only.
class RunLog : public QObject {
    Q_OBJECT

public:
    RunLog(QString file, Clock& clock);
    ~RunLog() override;

    // The line is written within 100 ms, together with those that follow it meanwhile.
    void append_log(const QString& message);
    void flush_pending_logs();

signals:
    void lines_written(const QStringList& lines);

private:
    void write_log_lines(const QStringList& lines);

    QString file_;
    Clock& clock_;
    QStringList pending_log_lines_;
    QTimer log_flush_timer_;
};

}  // namespace vantelo::shell
