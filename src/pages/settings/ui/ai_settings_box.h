// The settings group "AI文案接口": a model, an address and a key for each provider.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/background_job.h"
#include "net/http_client.h"
#include "shell/prompts.h"
#include "store/config/settings_store.h"

namespace vantelo::pages {

class AiSettingsBox : public QGroupBox {
public:
    AiSettingsBox(SettingsStore& store, net::HttpClient http, shell::Prompts& prompts);

private:
    AiCopywritingUpdate typed_values(const QString& provider) const;
    void ai_provider_changed();
    void show_key_state(bool saved);
    // Nothing, after a warning under `failure_title`, when the store refuses.
    std::optional<AiCopywritingConfig> store_values(const AiCopywritingUpdate& values, const QString& failure_title);
    bool save_ai_copywriting_settings(bool announce);
    void clear_ai_copywriting_key();
    void test_ai_copywriting_settings();
    void start_test(const AiCopywritingConfig& config);
    void show_test_state(const QString& status);

    SettingsStore& store_;
    net::HttpClient http_;
    shell::Prompts& prompts_;

    QComboBox* provider_ = new QComboBox;
    QComboBox* model_ = new QComboBox;
    QLineEdit* api_base_ = new QLineEdit;
    QLineEdit* api_key_ = new QLineEdit;
    QLabel* status_;
    QPushButton* test_button_;

    // The provider whose values the fields show, and what was typed for the others but not saved.
    QString shown_provider_;
    QHash<QString, AiCopywritingUpdate> drafts_;
    BackgroundJob test_;
};

}  // namespace vantelo::pages
