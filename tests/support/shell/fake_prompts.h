// Prompts that record what was shown and give prepared answers.
#pragma once

#include <functional>
#include <vector>

#include "shell/prompts.h"

namespace vantelo::test {

class FakePrompts final : public shell::Prompts {
public:
    struct Shown {
        // The name of the member that was called.
        QString kind;
        QString title;
        QString text;
    };

    std::vector<Shown> shown;
    QStringList opened;
    bool answer_yes = true;
    // Taken one by one by `choose`, the text and item questions and the choosers; none left means cancelled.
    // `open_files` takes them all.
    QStringList answers;
    // Runs while a prompt is open: the place to make something happen behind it.
    std::function<void(const Shown&)> on_shown;

    Shown last() const { return shown.empty() ? Shown{} : shown.back(); }
    QStringList titles() const {
        QStringList titles;
        for (const Shown& prompt : shown) titles << prompt.title;
        return titles;
    }

    void information(const QString& title, const QString& text) override { show({"information", title, text}); }
    void warning(const QString& title, const QString& text) override { show({"warning", title, text}); }
    void critical(const QString& title, const QString& text) override { show({"critical", title, text}); }
    bool question(const QString& title, const QString& text) override {
        show({"question", title, text});
        return answer_yes;
    }
    QString choose(const QString& title, const QString& text, const QStringList&) override {
        return ask({"choose", title, text}).value_or("");
    }
    std::optional<QString> ask_text(const QString& title, const QString& label, const QString&) override {
        return ask({"ask_text", title, label});
    }
    std::optional<QString> ask_item(const QString& title, const QString& label, const QStringList&, int) override {
        return ask({"ask_item", title, label});
    }
    QString open_file(const QString& title, const QString& start, const QString&) override {
        return ask({"open_file", title, start}).value_or("");
    }
    QStringList open_files(const QString& title, const QString& start, const QString&) override {
        show({"open_files", title, start});
        return std::exchange(answers, {});
    }
    QString save_file(const QString& title, const QString& start, const QString&) override {
        return ask({"save_file", title, start}).value_or("");
    }
    QString choose_folder(const QString& title, const QString& start) override {
        return ask({"choose_folder", title, start}).value_or("");
    }
    void open_with_shell(const QString& target) override { opened << target; }

private:
    void show(const Shown& prompt) {
        shown.push_back(prompt);
        if (on_shown) on_shown(prompt);
    }
    std::optional<QString> ask(const Shown& prompt) {
        show(prompt);
        if (answers.isEmpty()) return {};
        return answers.takeFirst();
    }
};

}  // namespace vantelo::test
