// A configuration store on a temporary folder.
#pragma once

#include "store/config/json_store.h"
#include "support/checks.h"
#include "support/clocks.h"
#include "support/temp_dir.h"

namespace vantelo::test {

class ConfigTest : public testing::Test {
protected:
    // Starts afresh from this document.
    JsonStore& open(const QByteArray& document = "{}") {
        return store_.emplace(folder.write("config.json", document), clock);
    }
    Json on_disk() const { return parse_json(folder.read("config.json")); }

    // The message of a refusal, which must leave no trace even after the next save.
    QString refusal(const std::function<void()>& change) {
        const QByteArray before = folder.read("config.json");
        const QString message = thrown_message<ValueError>(change);
        store_->save();
        EXPECT_EQ(folder.read("config.json"), before);
        return message;
    }

    TempDir folder;
    TestClock clock;

private:
    std::optional<JsonStore> store_;
};

}  // namespace vantelo::test
