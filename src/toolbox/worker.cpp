#include "toolbox/worker.h"

#include "base/path.h"
#include "base/text.h"
#include "toolbox/errors.h"
#include "toolbox/time_text.h"

namespace vantelo::toolbox {

void MediaToolboxWorker::run() {
    try {
        MediaToolboxEngine engine(run_.ffmpeg_path, controller_, clock_);
        emit log("媒体处理引擎已就绪：FFmpeg " + engine.version());
        process_rows(engine);
    } catch (const MediaToolboxCancelled&) {
        // Stopped before the first file.
    } catch (const std::exception& error) {
        emit log("媒体处理引擎启动失败：" + error_message(error));
        failures_ = run_.paths.size();
    }
    emit finished(successes_, failures_, controller_.cancelled());
}

void MediaToolboxWorker::process_rows(MediaToolboxEngine& engine) {
    for (int row = 0; row < run_.paths.size() && !controller_.cancelled(); ++row) {
        try {
            process_row(engine, row);
            ++successes_;
        } catch (const MediaToolboxCancelled&) {
            emit row_finished(row, false, "已停止", {});
            emit log("任务已停止，未完成的临时文件已清理。");
            return;
        } catch (const std::exception& error) {
            ++failures_;
            const QString message = first_non_empty({trim(error_message(error)), error_kind(error)});
            emit row_finished(row, false, "失败：" + message, {});
            emit log(fmt("处理失败：{}；{}", file_name(run_.paths[row]), message));
        }
        emit overall_progress((row + 1) * 100 / run_.paths.size());
    }
}

void MediaToolboxWorker::process_row(MediaToolboxEngine& engine, int row) {
    const QString name = file_name(run_.paths[row]);
    emit row_started(row);
    emit log("开始处理：" + name);
    const FileReports reports{.progress = [&](int percent) { emit_progress(row, percent); },
                              .log = [&](const QString& message) { emit log(message); },
                              .duration = [&](double seconds) { emit duration_read(row, format_duration(seconds)); }};
    const QString folder = engine.process_file(run_.paths[row], run_.parameters, run_.output_root, reports);
    emit row_finished(row, true, "处理完成", folder);
    emit log(fmt("处理完成：{}；输出到 {}", name, folder));
}

void MediaToolboxWorker::emit_progress(int row, int percent) {
    emit row_progress(row, percent);
    emit overall_progress((row * 100 + percent) / run_.paths.size());
}

}  // namespace vantelo::toolbox
