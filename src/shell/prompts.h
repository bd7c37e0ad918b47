// Everything that is put before the operator and waited for: message boxes, choosers, the desktop's own programs.
#pragma once

#include <QStringList>
#include <optional>

namespace vantelo::shell {

// Texts are shown as plain text. Timers run on behind a box, so check conditions again after its answer.
class Prompts {
public:
    virtual ~Prompts() = default;

    virtual void information(const QString& title, const QString& text) = 0;
    virtual void warning(const QString& title, const QString& text) = 0;
    virtual void critical(const QString& title, const QString& text) = 0;
    // True for "是" only.
    virtual bool question(const QString& title, const QString& text) = 0;
    // The caption of the clicked button; empty when the box was closed. The last button is the way out.
    virtual QString choose(const QString& title, const QString& text, const QStringList& buttons) = 0;

    // Nothing when cancelled.
    virtual std::optional<QString> ask_text(const QString& title, const QString& label, const QString& initial) = 0;
    virtual std::optional<QString> ask_item(const QString& title, const QString& label, const QStringList& items,
                                            int current) = 0;

    // Empty when cancelled.
    virtual QString open_file(const QString& title, const QString& start, const QString& filter) = 0;
    virtual QStringList open_files(const QString& title, const QString& start, const QString& filter) = 0;
    virtual QString save_file(const QString& title, const QString& start, const QString& filter) = 0;
    virtual QString choose_folder(const QString& title, const QString& start) = 0;

    // Hands a file, folder or web address to the desktop. Throws IoError.
    virtual void open_with_shell(const QString& target) = 0;
};

}  // namespace vantelo::shell
