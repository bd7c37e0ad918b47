#include "browser/element.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include "base/resource.h"
#include "base/text.h"
#include "browser/keyboard.h"
#include "browser/protocol/pointer.h"
#include "browser/protocol/subject.h"

namespace vantelo::browser {
namespace {

constexpr char PRELUDE[] = "browser/scripts/prelude.js";
constexpr Seconds AIM_INTERVAL = 50ms;

enum class Obstacle { None, NoBox, Disabled, Covered };
NLOHMANN_JSON_SERIALIZE_ENUM(Obstacle, {{Obstacle::None, nullptr},
                                        {Obstacle::NoBox, "no_box"},
                                        {Obstacle::Disabled, "disabled"},
                                        {Obstacle::Covered, "covered"}})

struct Aim {
    Obstacle obstacle = Obstacle::None;
    QPointF point;
};

NotClickableError not_clickable(Obstacle obstacle) {
    if (obstacle == Obstacle::NoBox) return NotClickableError("元素无法点击：该元素没有位置及大小。");
    return NotClickableError(obstacle == Obstacle::Disabled ? "元素无法点击：该元素不可用。"
                                                            : "元素无法点击：该元素被遮挡。");
}

Aim aim_at(Subject& element) {
    static const auto AIM = Script::load("browser/scripts/aim.js", {PRELUDE});
    const Json seen = element.run_for_value(AIM, Json::array(), {});
    Aim aim{seen["obstacle"].get<Obstacle>(), {seen.value("x", 0.0), seen.value("y", 0.0)}};
    if (!seen.value("framed", false)) return aim;

    // The script measures from its frame's corner, the pointer from the session's. One box in both gives the offset.
    const Json quads = element.call({"DOM.getContentQuads"})["quads"];
    if (quads.empty()) return {Obstacle::NoBox};
    aim.point += QPointF(quads[0][0], quads[0][1]) - QPointF(seen["left"], seen["top"]);
    return aim;
}

Json edit(const Element& element, const char* action) {
    static const auto EDIT = Script::load("browser/scripts/edit.js", {PRELUDE});
    return element.run(EDIT, action);
}

// Keys go to whatever has the focus, so none may follow a focus that failed. Tells whether the field holds anything.
bool start_editing(const Element& element) {
    const Json field = edit(element, "caret_to_end");
    if (!is_truthy(field["writable"])) throw BrowserError("元素无法输入：没有可编辑的输入框。");
    return !is_truthy(field["empty"]);
}

// Chrome hands a missing file to the page as an empty one.
Json existing_files(const QStringList& paths) {
    Json files = Json::array();
    for (const QString& path : paths) {
        const QFileInfo file(path);
        if (!file.isFile()) throw FileNotFoundError(fmt("要上传的文件不存在：{}", path));
        files.push_back(QDir::toNativeSeparators(file.absoluteFilePath()));
    }
    return files;
}

bool false_when_stale(const Element& element, const Script& test) {
    try {
        return is_truthy(element.run(test));
    } catch (const StaleElementError&) {
        return false;
    }
}

}  // namespace

std::optional<Element> Element::ancestor(int levels) const {
    static const Script ANCESTOR("function (n) { let e = this; while (e && n-- > 0) e = e.parentElement; return e; }");
    const auto found = find_by_script(ANCESTOR, pack(levels));
    if (found.empty()) return {};
    return found.front();
}

qint64 Element::identity() const {
    return subject_->call({"DOM.describeNode"})["node"].value("backendNodeId", qint64(0));
}

QString Element::text() const {
    static const Script TEXT("function () { return (this.innerText ?? this.textContent).trim(); }");
    return to_text(run(TEXT));
}

QString Element::tag() const {
    static const Script TAG("function () { return this.localName; }");
    return to_text(run(TAG));
}

QString Element::attribute(const QString& name) const {
    static const Script ATTRIBUTE("function (name) { return this.getAttribute(name); }");
    return to_text(run(ATTRIBUTE, name));
}

QString Element::value() const {
    static const Script VALUE("function () { return this.isContentEditable ? this.innerText.trim() : this.value; }");
    return to_text(run(VALUE));
}

QString Element::outer_html() const {
    static const Script OUTER_HTML("function () { return this.outerHTML; }");
    return to_text(run(OUTER_HTML));
}

QRectF Element::rect() const {
    static const Script RECT("function () { return this.getBoundingClientRect().toJSON(); }");
    const Json box = run(RECT);
    return QRectF(box["x"], box["y"], box["width"], box["height"]);
}

bool Element::is_attached() const {
    static const Script ATTACHED("() => true");
    return false_when_stale(*this, ATTACHED);
}

bool Element::is_displayed() const {
    static const Script DISPLAYED("function () { return isDisplayed(this); }", resource_text(PRELUDE));
    return false_when_stale(*this, DISPLAYED);
}

bool Element::is_enabled() const {
    static const Script ENABLED("function () { return isEnabled(this); }", resource_text(PRELUDE));
    return is_truthy(run(ENABLED));
}

void Element::scroll_into_view() const {
    static const Script SCROLL("function () { this.scrollIntoView({block: 'center', behavior: 'instant'}); }");
    run(SCROLL);
}

void Element::click() const {
    const Aim aim = aim_at(*subject_);
    if (aim.obstacle == Obstacle::NoBox) throw not_clickable(aim.obstacle);
    if (aim.obstacle == Obstacle::None) return click_pointer(*subject_->session(), aim.point);
    click_by_script();
}

void Element::click_by_script() const {
    static const auto CLICK = Script::load("browser/scripts/click.js", {PRELUDE});
    subject_->run_as_user(CLICK);
}

void Element::native_click(Seconds limit) const {
    native_click(limit, {});
}

void Element::native_click(Seconds limit, const std::function<void()>& pressed) const {
    Aim aim;
    const bool clear = pacer().poll(limit, AIM_INTERVAL, [&] {
        aim = aim_at(*subject_);
        return aim.obstacle == Obstacle::None;
    });
    if (!clear) throw not_clickable(aim.obstacle);
    if (pressed) return click_pointer(*subject_->session(), aim.point, pressed);
    click_pointer(*subject_->session(), aim.point);
}

void Element::focus() const {
    edit(*this, "focus");
}

void Element::blur() const {
    edit(*this, "blur");
}

void Element::caret_to_end() const {
    edit(*this, "caret_to_end");
}

void Element::clear() const {
    if (!start_editing(*this)) return;
    const Keyboard keyboard(subject_->session());
    keyboard.press(Key::SelectAll);
    keyboard.press(Key::Backspace);
}

void Element::type(const QString& text) const {
    start_editing(*this);
    const Keyboard keyboard(subject_->session());
    const QStringList lines = split_lines(text + "\r\n");
    for (int index = 0; index < lines.size(); ++index) {
        if (index > 0) keyboard.press(Key::Enter);
        if (!lines[index].isEmpty()) keyboard.insert_text(lines[index]);
    }
}

void Element::fill(const QString& text) const {
    clear();
    type(text);
}

void Element::choose_files(const QStringList& paths, std::optional<Seconds> limit) const {
    const Json files = existing_files(paths);
    const Session& session = *subject_->session();
    const auto intercept = [](bool on) { return Command{"Page.setInterceptFileChooserDialog", {{"enabled", on}}}; };

    Json opened;
    const Subscription events(session, [&](const std::string& event, const Json& parameters) {
        if (event == "Page.fileChooserOpened") opened = parameters;
    });
    const auto restore = qScopeGuard([&] { session.post(intercept(false)); });
    session.call(intercept(true));
    click();

    Json input;
    const auto take_input = [&] { return !(input = member(opened, "backendNodeId")).is_null(); };
    if (!events.await(limit.value_or(session.timeouts().lookup), take_input)) {
        throw BrowserTimeoutError("页面操作超时：点击后没有打开文件选择框。");
    }
    session.call({"DOM.setFileInputFiles", {{"files", files}, {"backendNodeId", input}}});
}

void Element::set_files(const QStringList& paths) const {
    const Json files = existing_files(paths);
    if (!is_attached()) throw StaleElementError();
    subject_->call({"DOM.setFileInputFiles", {{"files", files}}});
}

}  // namespace vantelo::browser
