#include "creator_page/steps/cover_probes.h"

#include "base/text.h"
#include "creator_page/elements.h"

namespace vantelo::creator_page {
namespace {

const QStringList BUSY_WORDS = {"上传中", "处理中", "生成中", "加载中", "正在上传", "正在处理", "请稍候"};

bool shows(const browser::Page& page, const QString& text, Seconds wait = 0.3s) {
    return !visible_exact_text(page, text, wait).empty();
}

CoverDialogState dialog_state_from(const Json& probe) {
    const QString orientation = to_text(member(probe, "active_orientation"));
    CoverDialogState state{.dialog_visible = true,
                           .processing = is_truthy(member(probe, "processing")),
                           .finish_enabled = is_truthy(member(probe, "finish_enabled")),
                           .finish_clickable = is_truthy(member(probe, "finish_clickable")),
                           .ready_preview_count = to_int(member(probe, "ready_preview_count")),
                           .preview_token = to_text(member(probe, "preview_token")),
                           .loading_reasons = to_texts(member(probe, "loading_reasons"))};
    if (orientation == "vertical") state.active_orientation = CoverOrientation::Vertical;
    if (orientation == "horizontal") state.active_orientation = CoverOrientation::Horizontal;
    return state;
}

CoverDialogState fallback_state(const browser::Page& page, const QString& script_error) {
    CoverDialogState state{.dialog_visible = cover_dialog_visible(page), .state_script_error = script_error};
    if (!state.dialog_visible) return state;
    state.processing = std::ranges::any_of(BUSY_WORDS, [&](const QString& word) { return shows(page, word, 0.15s); });
    state.loading_reasons.append(script_error.isEmpty() ? "cover_dialog_structure_unrecognized"
                                                        : "cover_state_script_error");
    return state;
}

// The error's own text may quote the page, so the evidence gets only its kind.
QString script_error_label(const Error& error) {
    const QString name = first_contained(error.message(), {"ReferenceError", "TypeError", "SyntaxError", "RangeError"});
    return name.isEmpty() ? error_kind(error) : error_kind(error) + ": " + name;
}

}  // namespace

QString cover_label(CoverOrientation orientation) {
    return orientation == CoverOrientation::Horizontal ? "横封面" : "竖封面";
}

Json CoverDialogState::to_json() const {
    const char* orientation = active_orientation == CoverOrientation::Horizontal ? "horizontal" : "vertical";
    return {{"dialog_visible", dialog_visible},
            {"processing", processing},
            {"finish_enabled", finish_enabled},
            {"finish_clickable", finish_clickable},
            {"ready_preview_count", ready_preview_count},
            {"phone_preview_ready", phone_preview_ready()},
            {"preview_token", preview_token},
            {"active_orientation", active_orientation ? orientation : ""},
            {"state_script_error", state_script_error},
            {"loading_reasons", loading_reasons}};
}

bool cover_dialog_visible(const browser::Page& page) {
    return shows(page, "上传封面") || (shows(page, "完成") && (shows(page, "设置竖封面") || shows(page, "设置横封面")));
}

CoverDialogState cover_dialog_state(const browser::Page& page) {
    static const auto PROBE = page_script("scripts/cover_dialog.js");
    try {
        const Json probe = page.run(PROBE, BUSY_WORDS);
        return probe.is_object() ? dialog_state_from(probe) : fallback_state(page, {});
    } catch (const browser::BrowserError& error) {
        return fallback_state(page, script_error_label(error));
    }
}

CoverControlState cover_control_state(const browser::Page& page) {
    static const auto PROBE = page_script("scripts/cover_tiles.js");
    try {
        const Json probe = page.run(PROBE);
        return {to_int(member(probe, "visible_count")), to_text(member(probe, "fingerprint"))};
    } catch (const browser::BrowserError&) {
        QStringList texts;
        for (const Element& tile : visible_matches(page, COVER_TILE, 0.5s)) texts.append(element_text(tile));
        return {texts.size(), texts.join('|')};
    }
}

void watch_cover_failure_messages(const browser::Page& page) {
    static const auto WATCH = page_script("scripts/cover_messages.js");
    succeeds([&] { page.run(WATCH, true); });
}

QStringList cover_failure_messages(const browser::Page& page) {
    static const auto READ = page_script("scripts/cover_messages.js");
    Json messages;
    succeeds([&] { messages = page.run(READ, false); });
    return to_texts(messages);
}

}  // namespace vantelo::creator_page
