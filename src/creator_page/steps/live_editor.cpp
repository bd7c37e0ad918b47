#include "creator_page/steps/live_editor.h"

#include "base/text.h"
#include "creator_page/elements.h"
#include "creator_page/steps/mention_text.h"

namespace vantelo::creator_page {
namespace {

constexpr int TYPING_ATTEMPTS = 3;

QString without_blanks(const QString& text) {
    static const auto INVISIBLE = regex("[\\x{200b}-\\x{200d}\\x{feff}]");
    return remove_whitespace(QString(text).remove(INVISIBLE));
}

}  // namespace

QString caption_editor_text(const browser::Element& editor) {
    static const auto READ = page_script("scripts/editor_text.js");
    return to_text(editor.run(READ));
}

browser::Element LiveEditor::now() const {
    if (auto editor = find_()) return *editor;
    throw browser::BrowserError("作品描述编辑框已不在页面上");
}

void LiveEditor::clear() const {
    now().clear();
}

QString LiveEditor::text() const {
    return caption_editor_text(now());
}

QString LiveEditor::bare_text() const {
    return without_blanks(text());
}

void LiveEditor::type(const QString& text) const {
    // As Element::type: a line break at the end is typed too.
    const QStringList lines = split_lines(text + "\n");
    for (int index = 0; index < lines.size(); ++index) {
        if (index > 0) now().type("\n");
        type_line(lines[index]);
    }
}

void LiveEditor::type_line(const QString& line) const {
    const QString typed = without_blanks(line);
    if (typed.isEmpty()) {
        if (!line.isEmpty()) now().type(line);
        return;
    }
    for (int attempt = 1; attempt <= TYPING_ATTEMPTS; ++attempt) {
        const QString before = bare_text();
        now().type(line);
        const QString after = bare_text();
        if (after == before + typed) return;
        // Anything but a dropped line leaves the editor in a state that only typing everything anew can mend.
        if (after != before) throw browser::BrowserError("作品描述编辑框的内容与输入不一致");
        step_.log_error(fmt("作品描述编辑框没有收下输入（第 {} 次），正在向当前编辑框重新输入", attempt));
        step_.pause(0.2s);
    }
    throw browser::BrowserError("作品描述编辑框连续 3 次没有收下输入");
}

void LiveEditor::type_topic(const QString& word) const {
    type_line('#' + word);
    now().type(" \n");
    // Give a list that answers late the chance to show what it did.
    step_.pause(0.15s);
    const QStringList shown = topics_in(text());
    if (shown.isEmpty() || shown.back() != word) {
        throw browser::BrowserError(
            fmt("话题 #{} 被页面的联想列表改成了 {}", word, shown.isEmpty() ? "无" : '#' + shown.back()));
    }
}

}  // namespace vantelo::creator_page
