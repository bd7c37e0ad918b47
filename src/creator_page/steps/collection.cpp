#include "creator_page/steps/collection.h"

#include "base/text.h"
#include "creator_page/elements.h"

namespace vantelo::creator_page {
namespace {

const auto CONTROL = Locator::css(".semi-select[class*=select-collection]");
const auto OPTION = Locator::css(".semi-select-option[role=option]");
const QStringList ENTRY_TEXTS = {"请选择合集", "添加合集"};
const Locator SEARCH_BOXES[] = {Locator::css("input[placeholder='搜索合集']"),
                                Locator::css("input[placeholder*='搜索合集']"),
                                Locator::css(".semi-portal input[placeholder*='合集']")};
const QStringList NOT_COLLECTIONS = {"不选择合集", "请选择合集", ""};

constexpr int ATTEMPTS = 4;
constexpr int MOST_NAMES_LISTED = 12;

class CollectionChoice {
public:
    CollectionChoice(const StepContext& step, QString name) : step_(step), name_(std::move(name)) {}

    void apply() {
        if (already_chosen()) return log_kept();
        if (!control_) control_ = find_entry();
        if (!control_) {
            if (visible_exact_text(step_.page, name_, 2s).empty()) throw RuntimeError("发布页没有找到可见的合集入口");
            return log_kept();
        }
        bool options_seen = false;
        for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
            if (already_chosen()) return log_kept();
            options_seen = open_list();
            search();
            if (const auto targets = find_targets(); !targets.empty()) return choose(targets);
            if (options_seen) refuse_if_others_are_listed();
            step_.pause(0.5s);
        }
        throw RuntimeError(options_seen ? fmt("可见合集列表中没有匹配到“{}”", name_)
                                        : fmt("合集下拉列表连续 {} 次没有打开，已停止本条任务", ATTEMPTS));
    }

private:
    void log_kept() const { step_.log("合集已保持：" + name_); }
    bool names_it(const Element& element) const { return text_lines(element_text(element)).contains(name_); }
    std::vector<Element> visible_role_options() const { return visible_matches(step_.page, OPTION); }

    // The page rebuilds the control, so it is looked up afresh.
    bool already_chosen() {
        if (const auto control = last_visible(step_.page, CONTROL, 2s)) control_ = control;
        return control_ && names_it(*control_);
    }

    std::optional<Element> find_entry() const {
        for (const QString& text : ENTRY_TEXTS) {
            if (const auto entry = last_visible(step_.page, Locator::text(text), 2s)) return entry;
        }
        return std::nullopt;
    }

    std::vector<Element> showing_the_name(Seconds wait) const {
        auto elements = visible_exact_text(step_.page, name_, wait);
        std::erase_if(elements, [&](const Element& element) {
            return element_is_visible(*control_) && element.same_as(*control_);
        });
        return elements;
    }

    // Whether options are to be seen.
    bool open_list() const {
        if (!visible_role_options().empty()) return true;
        for (const Element& tip : visible_exact_text(step_.page, "我知道了", 0.5s)) succeeds([&] { tip.click(); });
        if (!succeeds([&] { control_->click(); })) real_click(*control_);
        bool options_seen = false;
        step_.poll(3s, 0.25s, [&] {
            options_seen = !visible_role_options().empty();
            return options_seen || !showing_the_name(0.5s).empty();
        });
        return options_seen;
    }

    void search() const {
        for (const Locator& locator : SEARCH_BOXES) {
            const auto box = last_visible(step_.page, locator, 0.5s);
            if (!box) continue;
            if (succeeds([&] { box->fill(name_); })) step_.pause(0.5s);
            return;
        }
    }

    // Real options first, then the shortest text.
    std::vector<Element> find_targets() const {
        std::multimap<std::pair<bool, int>, Element> ranked;
        QSet<qint64> seen;
        const auto add = [&](const Element& element) {
            if (seen.contains(element.identity())) return;
            seen.insert(element.identity());
            ranked.emplace(std::pair(element_attr(element, "role") != "option", text_length(element_text(element))),
                           element);
        };
        for (const Element& option : visible_role_options()) {
            if (names_it(option)) add(option);
        }
        for (const Element& element : showing_the_name(1s)) add(element);
        std::vector<Element> targets;
        for (const auto& [rank, element] : ranked) targets.push_back(element);
        return targets;
    }

    void refuse_if_others_are_listed() const {
        QStringList names;
        for (const Element& option : visible_role_options()) {
            const QString name = text_lines(element_text(option)).value(0);
            if (!NOT_COLLECTIONS.contains(name) && !names.contains(name)) names.append(name);
        }
        if (names.isEmpty()) return;
        throw RuntimeError(
            fmt("当前账号没有合集“{}”；可选合集：{}", name_, names.mid(0, MOST_NAMES_LISTED).join("、")));
    }

    void choose(const std::vector<Element>& targets) {
        // A control without text cannot show what was chosen.
        const bool verifiable = !element_text(*control_).isEmpty();
        QString click_error;
        for (const Element& target : targets) {
            try {
                real_click(target);
            } catch (const browser::BrowserError& error) {
                click_error = error.message();
                continue;
            }
            if (!verifiable || step_.poll(4s, 0.2s, [&] { return already_chosen(); }))
                return step_.log("合集已选择：" + name_);
        }
        throw RuntimeError(click_error.isEmpty() ? fmt("已点击合集“{}”，但发布页没有显示为已选中", name_)
                                                 : "合集选项无法点击：" + click_error);
    }

    const StepContext& step_;
    const QString name_;
    std::optional<Element> control_;
};

}  // namespace

std::optional<QString> shown_collection(const StepContext& step) {
    const auto control = last_visible(step.page, CONTROL, 0.3s);
    return control ? std::optional(trim(element_text(*control))) : std::nullopt;
}

void apply_task_page_rules(const StepContext& step, const TaskSettings& settings) {
    const QString name = trim(settings.collection_name);
    if (!settings.collection_enabled || name.isEmpty()) return;
    try {
        CollectionChoice(step, name).apply();
    } catch (const Error& error) {
        throw RuntimeError("合集设置失败：" + error.message());
    }
}

}  // namespace vantelo::creator_page
