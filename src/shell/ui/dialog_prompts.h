// Prompts as modal boxes over the window or dialog that is in front.
#pragma once

#include "shell/prompts.h"

namespace vantelo {
class SettingsStore;
}

namespace vantelo::shell {

class DialogPrompts final : public Prompts {
public:
    // From now on the folder chosen last is kept in the settings, for the next start too, and it is read from them.
    void keep_folder_in(SettingsStore& settings);

    void information(const QString& title, const QString& text) override;
    void warning(const QString& title, const QString& text) override;
    void critical(const QString& title, const QString& text) override;
    bool question(const QString& title, const QString& text) override;
    QString choose(const QString& title, const QString& text, const QStringList& buttons) override;
    std::optional<QString> ask_text(const QString& title, const QString& label, const QString& initial) override;
    std::optional<QString> ask_item(const QString& title, const QString& label, const QStringList& items,
                                    int current) override;
    QString open_file(const QString& title, const QString& start, const QString& filter) override;
    QStringList open_files(const QString& title, const QString& start, const QString& filter) override;
    QString save_file(const QString& title, const QString& start, const QString& filter) override;
    QString choose_folder(const QString& title, const QString& start) override;
    void open_with_shell(const QString& target) override;

private:
    // A chooser without a folder of its own opens where the operator chose last, in any chooser.
    QString start_in(const QString& start) const;
    QString remember(const QString& chosen, bool is_folder);

    QString last_folder_;
    SettingsStore* settings_ = nullptr;
};

}  // namespace vantelo::shell
