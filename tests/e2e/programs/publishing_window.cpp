// usage: publishing_window INSTALLATION [WORKBOOK]
// The program's window with one task started, or with every task started as the operator would ("全部开始"), as a
// process that a test can kill. With STALL_FILE set, that file holds the longest time in milliseconds for which the
// window's event loop did not come round once it was running, followed by a line for each stall above 50 ms: when it
// began, and how long it was.
#include <QApplication>
#include <QFile>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "app/guarded_application.h"
#include "shell/ui/pagination_bar.h"
#include "support/app/installation.h"
#include "support/stall_meter.h"
#include "support/widgets.h"

namespace {

using namespace vantelo;

void start_every_task(app::Application& app) {
    app.window.switch_page(shell::PageId::Tasks);
    // The last page size shows every task on one page.
    auto* page_sizes = app.task_page.findChild<shell::PaginationBar*>()->findChild<QComboBox*>();
    page_sizes->setCurrentIndex(page_sizes->count() - 1);
    test::click_button(app.task_page, "全选 / 取消全选");
    test::click_button(app.task_page, "全部开始");
}

// Writes the latest report into its file on a thread of its own. Under Wine, opening and renaming a file go through
// its server, which under the full load kept the window's loop, and so the meter itself, waiting for up to 300 ms.
class ReportWriter {
public:
    explicit ReportWriter(QString file) : file_(std::move(file)), thread_([this] { keep_writing(); }) {}

    ~ReportWriter() {
        {
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        changed_.notify_one();
        thread_.join();
    }

    void write(QByteArray report) {
        {
            const std::lock_guard lock(mutex_);
            latest_ = std::move(report);
        }
        changed_.notify_one();
    }

private:
    void keep_writing() {
        for (;;) {
            QByteArray report;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return ending_ || latest_; });
                if (ending_) return;
                report = *std::exchange(latest_, std::nullopt);
            }
            // Not flushed to the disk: the report only lasts as long as the run that reads it.
            QFile file(file_ + ".new");
            if (file.open(QIODevice::WriteOnly) && file.write(report) == report.size()) {
                file.close();
                // Through the wide-text calls on Windows, which take the Chinese of a test's folder.
                const auto path = [](const QString& name) {
                    const QByteArray utf8 = name.toUtf8();
                    return std::filesystem::path(reinterpret_cast<const char8_t*>(utf8.constData()));
                };
                std::error_code ignored;
                std::filesystem::rename(path(file.fileName()), path(file_), ignored);
            }
        }
    }

    const QString file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<QByteArray> latest_;
    bool ending_ = false;
    std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
    platform::prepare_process();
    const QStringList arguments = platform::current_arguments();
    // As in the program: an error in a handler becomes a crash record, and the window lives on.
    app::GuardedApplication qt(argc, argv);
    test::FakePrompts prompts;
    app::Application app(test::options_for_installation(arguments[1]), prompts);

    std::optional<test::StallMeter> stalls;
    std::optional<ReportWriter> stall_writer;
    QTimer stall_report;
    if (const QString stall_file = qEnvironmentVariable("STALL_FILE"); !stall_file.isEmpty()) {
        stall_writer.emplace(stall_file);
        stall_report.callOnTimeout([&] {
            QByteArray report = QByteArray::number(stalls->longest) + '\n';
            for (const auto& [began, length] : stalls->long_ones)
                report += QByteArray::number(began) + ' ' + QByteArray::number(length) + '\n';
            stall_writer->write(std::move(report));
        });
        // From the loop's first turn, before the operator's first click: the time until then is the window's
        // construction, when there is no loop yet to come round.
        QTimer::singleShot(0, &app.window, [&] {
        // Qt on Windows runs a timer below 20 ms from a multimedia timer, whose every beat Wine passes through
        // its server: at 5 ms the meter alone took some 5 % of a core, which the load bench counted as the
        // window's. A slower beat reads every stall as longer by up to one beat, never shorter.
#ifdef _WIN32
            stalls.emplace(25);
#else
            stalls.emplace(5);
#endif
            stall_report.start(500);
        });
    }
    if (arguments.size() > 2) {
        app.desk.starter.execute_task_file(arguments[2]);
    } else {
        app.window.show();
        QTimer::singleShot(0, &app.window, [&] { start_every_task(app); });
    }
    return QApplication::exec();
}
