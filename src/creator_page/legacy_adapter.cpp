#include "creator_page/legacy_adapter.h"

#include <QFileInfo>

#include "base/text.h"
#include "creator_page/steps/image_upload.h"
#include "creator_page/steps/page_state.h"
#include "platform/files.h"
#include "platform/system.h"

namespace vantelo::creator_page {
namespace {

void append_line(const QString& path, const QString& line) {
    if (path.isEmpty()) return;
    try {
        platform::append_to_file(path, line.toUtf8() + platform::line_ending());
    } catch (const IoError&) {
        // A log that cannot be written is no reason to give up a post.
    }
}

}  // namespace

LegacyAdapter::LegacyAdapter(AdapterOptions options)
    : options_(std::move(options)), cover_evidence_{options_.cover_evidence_dir} {}

void LegacyAdapter::configure_for_row(const TaskRow& row, const std::optional<TaskSettings>& settings) {
    if (settings) settings_ = *settings;
    stage_.clear();
    own_text_.add(row.text(TaskColumn::Caption), row.text(TaskColumn::Topic));
}

void LegacyAdapter::set_current_media_identity(const QString& media_path, const QString& digest) {
    guard_.set_current_media_identity(media_path, digest);
}

void LegacyAdapter::set_cover_evidence_context(const QString& account, int row_number, const QString& media_name) {
    cover_evidence_.context = {account, std::max(row_number, 1), media_name};
}

SubmissionEvidence LegacyAdapter::capture_submission_evidence(const browser::Page& page,
                                                              const QString& media_path) const {
    QStringList files = image_upload_paths(media_path);
    if (files.isEmpty() && QFileInfo(media_path).isFile()) files = QStringList{media_path};
    const auto uninterrupted = browser::PacerScope::uninterrupted(page.pacer());
    const PageState state = creator_page_state({.page = page, .own_text = own_text_});
    return {state.analysis, !files.isEmpty(), total_size(files), state.browser_error};
}

StepContext LegacyAdapter::step_context(const browser::Page& page) {
    return {
        .page = page,
        .log = options_.log,
        .log_error = [this, &clock = page.pacer().clock()](
                         const QString& line) { append_line(options_.run_log_path, run_log_line(clock.now(), line)); },
        .set_stage = [this](const QString& stage) { stage_ = stage; },
        .random = options_.random,
        .endpoints = options_.endpoints,
        .own_text = own_text_};
}

}  // namespace vantelo::creator_page
